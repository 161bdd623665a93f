// Link-time stand-ins for the runs that the scheduler starts.
#include "morvek/backup/backup_run.h"
#include "morvek/run/run_maintenance.h"
#include "scheduler_fixture.h"

namespace morvek {

FakeRuns* fake_runs = nullptr;

namespace {

// The busy state lasts until return, so the during hook acts while a run is under way.
void Work(Host& host, const char* what) {
  BusyRun busy(host);
  fake_runs->calls.push_back(std::string(what) + " " + ClockText());
  if (fake_runs->during) fake_runs->during(host);
}

}  // namespace

RunResult RunMaintenance(Host& host) {
  Work(host, "run");
  // Cleared after the hook, which may have set it.
  run_state.halt_flag = 0;
  if (fake_runs->run_result == RunResult::Completed && run_state.run_once) host.DestroyFrame();
  return fake_runs->run_result;
}

int EventBackup(Host& host) {
  Work(host, "backup");
  return fake_runs->backup_result;
}

}  // namespace morvek
