#pragma once
// The backup runs: every *.qrd of the data directory compressed into the backup directory.
#include "morvek/host/host.h"

namespace morvek {

// Run Now > Backup. Returns 1 when completed, 0 when halted.
int BackupNow(Host& host);
// The system event's backup, with the screen mirror when BuSCRs says so. 1 completed, 0 halted.
int EventBackup(Host& host);

}  // namespace morvek
