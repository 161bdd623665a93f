/*
 * Stands in for the maintenance, backup and restore entry points so that window tests can play a
 * run without its work. Each entry point passes its name to Work, which marks the host busy, plays
 * the set number of steps and gives the event loop a turn in each, so a halt can arrive midway.
 * Settings and counters share the one Runs object behind TheRuns.
 */
#include "tests/gui/fake_runs.h"

#include "morvek/backup/backup_run.h"
#include "morvek/backup/restore.h"
#include "morvek/host/run_control.h"
#include "morvek/host/run_end.h"
#include "morvek/run/run_maintenance.h"

namespace fake {

Runs& TheRuns() {
  static Runs runs;
  return runs;
}

void Reset() { TheRuns() = Runs(); }

namespace {

// True when the run completed, false when a check point found halt_flag.
bool Work(morvek::Host& host, const std::string& name) {
  using namespace morvek;
  Runs& runs = TheRuns();
  BusyRun busy(host);
  ++runs.started;
  runs.last_run = name;
  for (int i = 0; i < runs.steps; ++i) {
    host.ShowStatus(name + " step " + std::to_string(i) + "...");
    if (runs.step_ms > 0) host.PumpFor(runs.step_ms);
    else host.PumpMessages();
    // Runs ahead of the flag check, so a halt raised by the hook at step i ends the run at that
    // same step.
    if (runs.on_step) runs.on_step(host, name, i);
    if (run_state.halt_flag) {
      ++runs.halted;
      EndForHalt(host, busy);
      return false;
    }
  }
  busy.End();
  ++runs.completed;
  return true;
}

}  // namespace

}  // namespace fake

namespace morvek {

RunResult RunMaintenance(Host& host) {
  if (!fake::Work(host, "maintenance")) return RunResult::Halted;
  run_state.halt_flag = 0;
  if (run_state.fall_direction != 0) {
    run_state.fooling_flag = 1;
    host.Fall(run_state.fall_direction);
  }
  if (run_state.run_once) host.DestroyFrame();
  return RunResult::Completed;
}

int BackupNow(Host& host) { return fake::Work(host, "backup") ? 1 : 0; }
int EventBackup(Host& host) { return fake::Work(host, "event backup") ? 1 : 0; }

RestoreResult RestoreNow(Host& host) {
  return fake::Work(host, "restore") ? RestoreResult::Done : RestoreResult::Halted;
}

}  // namespace morvek
