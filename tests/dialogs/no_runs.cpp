// The runs for the dialog tests, which never start one: the dialogs reach the scheduler
// only to change the event time, and the main window's Run Now commands are not used.
#include "morvek/backup/backup_run.h"
#include "morvek/backup/restore.h"
#include "morvek/run/run_maintenance.h"

namespace morvek {

RunResult RunMaintenance(Host&) { return {}; }
int EventBackup(Host&) { return 0; }
int BackupNow(Host&) { return 0; }
RestoreResult RestoreNow(Host&) { return {}; }

}  // namespace morvek
