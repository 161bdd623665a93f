#pragma once
// The program's runs: the maintenance run of morvek/run and the backups and the restore
// of morvek/backup. Injected by main before anything can start a run.
#include "morvek/service/runs.h"

namespace morvek {

class RealRuns : public Runs {
 public:
  RunResult Maintenance(Host& host) override;
  int EventBackup(Host& host) override;
  int BackupNow(Host& host) override;
  RestoreResult RestoreNow(Host& host) override;
};

}  // namespace morvek
