/*
 * Forwards each run to its free function and hands back the record unchanged.
 */
#include "morvek/service/real_runs.h"

#include "morvek/backup/backup_run.h"

namespace morvek {

report::RunRecord RealRuns::Maintenance(Host& host, const BackupBefore& backup) {
  return RunMaintenance(host, backup);
}
// Unqualified, the name would find this member and call itself.
report::RunRecord RealRuns::EventBackup(Host& host) { return morvek::EventBackup(host); }
report::RunRecord RealRuns::BackupNow(Host& host) { return morvek::BackupNow(host); }
report::RunRecord RealRuns::RestoreNow(Host& host) { return morvek::RestoreNow(host); }

}  // namespace morvek
