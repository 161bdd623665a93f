#pragma once
// The one fake of the runs for the scheduler's and the window's tests: Maintenance,
// EventBackup, BackupNow and RestoreNow keep the run protocol (a BusyRun for their whole
// length, a check point after each step, the halt and exit flags) without touching any
// file. Each records "name hh:mm:ss" (the clock's local time) in calls, then calls
// during, then takes its steps: each step writes its status and pumps for step_ms. Each
// returns its record (halted, or as run_result / backup_result say), which the caller
// concludes. Reset() puts the one instance back to its defaults and injects it.
#include <functional>
#include <string>
#include <vector>

#include "morvek/host/host.h"
#include "morvek/service/runs.h"

namespace fake {

class FakeRuns : public morvek::Runs {
 public:
  morvek::report::RunRecord Maintenance(morvek::Host& host,
                                        const morvek::BackupBefore& backup) override;
  morvek::report::RunRecord EventBackup(morvek::Host& host) override;
  morvek::report::RunRecord BackupNow(morvek::Host& host) override;
  morvek::report::RunRecord RestoreNow(morvek::Host& host) override;

  int steps = 3;
  int step_ms = 0;
  // Called at each step with the run's name and the step number, before its check point.
  std::function<void(morvek::Host&, const std::string& run, int step)> on_step;
  // Called once in each run, busy_flag set, before its steps.
  std::function<void(morvek::Host&)> during;
  // How a maintenance run and an event backup that were not halted end.
  morvek::report::Outcome run_result = morvek::report::Outcome::kCompleted;
  morvek::report::Outcome backup_result = morvek::report::Outcome::kCompleted;
  bool backup_incomplete = false;  // what the last maintenance run was told

  int started = 0, completed = 0, halted = 0;
  std::string last_run;            // "maintenance", "event backup", "backup", "restore"
  std::vector<std::string> calls;  // "maintenance 02:05:00", "event backup 02:05:00"

 private:
  bool Work(morvek::Host& host, const std::string& name);
};

FakeRuns& TheRuns();
void Reset();

}  // namespace fake
