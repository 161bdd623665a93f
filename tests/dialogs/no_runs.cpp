// The scheduler's runs for the dialog tests, which never start one: the dialogs reach the
// scheduler only to change the event time.
#include "morvek/backup/backup_run.h"
#include "morvek/run/run_maintenance.h"

namespace morvek {

RunResult RunMaintenance(Host&) { return {}; }
int EventBackup(Host&) { return 0; }

}  // namespace morvek
