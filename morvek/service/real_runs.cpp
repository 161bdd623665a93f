/*
 * Forwards each run to the free function that does it.
 */
#include "morvek/service/real_runs.h"

#include "morvek/backup/backup_run.h"

namespace morvek {

RunResult RealRuns::Maintenance(Host& host) { return RunMaintenance(host); }
// Without morvek:: the name would find this member and call itself endlessly.
int RealRuns::EventBackup(Host& host) { return morvek::EventBackup(host); }
int RealRuns::BackupNow(Host& host) { return morvek::BackupNow(host); }
RestoreResult RealRuns::RestoreNow(Host& host) { return morvek::RestoreNow(host); }

}  // namespace morvek
