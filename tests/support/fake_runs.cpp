/*
 * Plays all four runs through one routine, Work, whose bool result each public method turns into
 * its own return value. Tests steer it through the fields and callbacks of the shared instance, so
 * Reset has to come before a test sets them.
 */
#include "tests/support/fake_runs.h"

#include "morvek/host/run_control.h"
#include "morvek/host/run_end.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace fake {

using namespace morvek;

FakeRuns& TheRuns() {
  static FakeRuns runs;
  return runs;
}

// Assigning over the instance keeps its address, so references from TheRuns stay valid while
// counters, records and callbacks are cleared.
void Reset() {
  TheRuns() = FakeRuns();
  InjectRuns(&TheRuns());
}

// True when the run completed, false when a check point found halt_flag.
bool FakeRuns::Work(Host& host, const std::string& name) {
  BusyRun busy(host);
  ++started;
  last_run = name;
  std::tm now = platform::LocalNow();
  calls.push_back(
      platform::Format("%s %02d:%02d:%02d", name.c_str(), now.tm_hour, now.tm_min, now.tm_sec));
  if (during) during(host);
  for (int i = 0; i < steps; ++i) {
    host.ShowStatus(name + " step " + std::to_string(i) + "...");
    if (step_ms > 0) host.PumpFor(step_ms);
    else host.PumpMessages();
    if (on_step) on_step(host, name, i);
    // Checked after on_step, so a halt raised there at step 1 of 3 ends the run before step 2.
    // With steps at 0 a halt goes unnoticed.
    if (run_state.halt_flag) {
      ++halted;
      EndForHalt(host, busy);
      return false;
    }
  }
  busy.End();
  ++completed;
  return true;
}

RunResult FakeRuns::Maintenance(Host& host) {
  if (!Work(host, "maintenance")) return RunResult::Halted;
  run_state.halt_flag = 0;
  // Any other scripted result returns here, skipping both the fall and the frame's destruction.
  if (run_result != RunResult::Completed) return run_result;
  if (run_state.fall_direction != 0) {
    run_state.fooling_flag = 1;
    host.Fall(run_state.fall_direction);
  }
  if (run_state.run_once) host.DestroyFrame();
  return RunResult::Completed;
}

// A halted backup returns 0 whatever backup_result holds.
int FakeRuns::EventBackup(Host& host) { return Work(host, "event backup") ? backup_result : 0; }
int FakeRuns::BackupNow(Host& host) { return Work(host, "backup") ? 1 : 0; }

RestoreResult FakeRuns::RestoreNow(Host& host) {
  return Work(host, "restore") ? RestoreResult::Done : RestoreResult::Halted;
}

}  // namespace fake
