/*
 * Simulates the four kinds of run for tests by passing each through Work, which counts, logs and
 * steps it and polls run_state.halt_flag. Work's result goes to Ended, which turns it into the
 * report record. The single instance holds the settings and counters, so Reset has to come before
 * a test changes them.
 */
#include "tests/support/fake_runs.h"

#include "morvek/host/run_control.h"
#include "morvek/host/run_end.h"
#include "morvek/report/account.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace fake {

using namespace morvek;

FakeRuns& TheRuns() {
  static FakeRuns runs;
  return runs;
}

// Assigning a fresh object also drops callbacks left by an earlier test, while the instance keeps
// its address.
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
    // Checked after the pump and on_step, so a halt raised in step 1 of 3 stops the run before
    // step 2; with steps at 0 the flag is never looked at.
    if (run_state.halt_flag) {
      ++halted;
      EndStoppedRun(busy);
      return false;
    }
  }
  busy.End();
  ++completed;
  return true;
}

namespace {

// A halt takes precedence over the configured outcome.
report::RunRecord Ended(report::Kind kind, bool worked, report::Outcome outcome) {
  report::Account account(kind);
  if (!worked)
    account.End(report::Outcome::kHalted, report::kHaltedReason);
  else if (outcome != report::Outcome::kCompleted)
    account.End(outcome, "fake");
  return account.Close();
}

}  // namespace

report::RunRecord FakeRuns::Maintenance(Host& host, const BackupBefore& backup) {
  backup_incomplete = backup.incomplete;
  const bool worked = Work(host, "maintenance");
  // Cleared only after Work has seen it; the other three runs leave the flag set.
  run_state.halt_flag = 0;
  report::RunRecord run = Ended(report::Kind::kRun, worked, run_result);
  // A held run counts as completed too, but a halted one never does.
  run.run_completed =
      worked && (run_result == report::Outcome::kCompleted || run_result == report::Outcome::kHeld);
  return run;
}

report::RunRecord FakeRuns::EventBackup(Host& host) {
  const bool worked = Work(host, "event backup");
  return Ended(report::Kind::kBackup, worked, backup_result);
}

report::RunRecord FakeRuns::BackupNow(Host& host) {
  return Ended(report::Kind::kBackup, Work(host, "backup"), report::Outcome::kCompleted);
}

report::RunRecord FakeRuns::RestoreNow(Host& host) {
  return Ended(report::Kind::kRestore, Work(host, "restore"), report::Outcome::kCompleted);
}

}  // namespace fake
