#pragma once
// The program's runs: the maintenance run of morvek/run and the backups and the restore
// of morvek/backup. Injected by main before anything can start a run.
#include "morvek/service/runs.h"

namespace morvek {

class RealRuns : public Runs {
 public:
  report::RunRecord Maintenance(Host& host, const BackupBefore& backup) override;
  report::RunRecord EventBackup(Host& host) override;
  report::RunRecord BackupNow(Host& host) override;
  report::RunRecord RestoreNow(Host& host) override;
};

}  // namespace morvek
