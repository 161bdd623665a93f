#pragma once
// Several database files backed up at once. Worker threads prepare the files (copy,
// compress, verify: morvek/backup/backup_step.h), the largest first, each with a share
// of one budget of cores for its codec threads; the run's own thread shows what each
// file's preparation showed, commits each .qrz and looks at halt_flag in file order, so
// the status texts, the file counter, the commits and the halt points are those of the
// serial run. A halt (or a codec failure) takes effect after the file in order: the
// compressions under way for later files stop at their next pump (Host::CancelRequested),
// and the later files' new .qrz files are thrown away; the run's thread lets messages
// through while it waits for the workers.
//
// Each worker copies into a temporary file of its own, qrd<N>.tmp (N from 1), removed
// after each file; each file's new .qrz is qrz<number>.new until it is committed or
// thrown away.
#include <string>
#include <vector>

#include "morvek/backup/backup_record.h"
#include "morvek/backup/backup_step.h"
#include "morvek/host/host.h"
#include "morvek/report/account.h"

namespace morvek {

// What the files came to.
struct BackupTally {
  std::vector<std::string> skipped;
  bool failed = false;     // the codec failed: the run ends
  bool completed = false;  // every file was handled (none left by a halt or failure)
};

// Backs up files with at most cores threads in all (at least 2; workers and codec
// threads together), temporary files in bu_dir.
BackupTally BackupFilesAtOnce(Host& host, BackupRecord& record, report::Account& account,
                              const std::vector<BackupFile>& files,
                              const std::string& bu_dir, int cores);

}  // namespace morvek
