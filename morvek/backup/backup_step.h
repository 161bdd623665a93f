#pragma once
// The per-file step of a backup in its two halves: the preparation (the copy into a
// temporary file, the compression into a new .qrz, its verification), which may run on
// a worker thread with a host of its own, and the commit (the new .qrz replacing the
// old one, recorded in the manifest), which the run does in file order.
#include <functional>
#include <string>

#include "codec/qrz_verify.h"
#include "morvek/backup/backup_copy.h"
#include "morvek/backup/backup_record.h"
#include "morvek/host/host.h"
#include "morvek/report/account.h"

namespace morvek {

// What the preparation made of one database file.
struct PreparedFile {
  const char* skip = nullptr;  // the status text that names the file as skipped
  bool failed = false;         // the codec failed (and showed its box): the run ends
  SourceFacts read;
  QrzFacts written;
  double seconds = 0;  // how long the copy, compression and check took
};

// Copies source into temp_copy, compresses it into new_target on threads threads and
// verifies it against the bytes read. new_target holds the checked .qrz unless skip or
// failed is set, and is removed when either is. temp_copy is left for the caller.
// compressed, when given, is called once the compression is over (the verification,
// which runs on one thread, follows).
PreparedFile PrepareFile(Host& host, const std::string& source, const std::string& name,
                         int file_number, const std::string& temp_copy,
                         const std::string& new_target, int threads,
                         const std::function<void()>& compressed = nullptr);

// Has the prepared new_target replace target, recorded in the manifest and in the run's
// account. Returns the status text that names the file as skipped (new_target removed),
// or nullptr.
const char* CommitFile(BackupRecord& record, report::Account& account, const PreparedFile& prepared,
                       const std::string& new_target, const std::string& target,
                       const std::string& name);

}  // namespace morvek
