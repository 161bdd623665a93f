#pragma once
// The long runs that the scheduler and the window start, behind a small interface that
// the program injects at start-up (RealRuns, real_runs.h), so that neither links the
// runs themselves and their tests inject one shared fake (tests/support/fake_runs.h).
#include "morvek/backup/restore.h"
#include "morvek/host/host.h"
#include "morvek/run/run_maintenance.h"

namespace morvek {

class Runs {
 public:
  virtual ~Runs() = default;
  // Each returns what it did; the caller concludes it (conclude.h).
  virtual report::RunRecord Maintenance(Host& host, const BackupBefore& backup) = 0;
  virtual report::RunRecord EventBackup(Host& host) = 0;  // the system event's backup
  virtual report::RunRecord BackupNow(Host& host) = 0;    // Run Now > Backup
  virtual report::RunRecord RestoreNow(Host& host) = 0;
};

// The runs in use until the next call; the object must outlive its use.
void InjectRuns(Runs* runs);
// The injected runs. Starting a run with none injected is a fault of the program's set-up:
// it says so on standard error and aborts.
Runs& CurrentRuns();

}  // namespace morvek
