// Test helper: runs Run Now > Backup or Run Now > Restore once on the console host, as the
// headless program does, so that a test can kill it mid-run.
#include <cstring>
#include <iostream>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/restore.h"
#include "morvek/host/console_host.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: backup_child backup|restore\n";
    return 2;
  }
  morvek::ConsoleHost host(std::cerr);
  if (std::strcmp(argv[1], "backup") == 0) return morvek::BackupNow(host) == 1 ? 0 : 3;
  switch (morvek::RestoreNow(host)) {
    case morvek::RestoreResult::Done: return 0;
    case morvek::RestoreResult::ServerRunning: return 4;
    default: return 3;
  }
}
