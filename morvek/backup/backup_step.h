#pragma once
// The per-file step of a backup in its two halves: the preparation (the copy into a
// temporary file, the compression into a new .qrz, its verification), which may run on
// a worker thread with a host of its own, and the commit (the new .qrz replacing the
// old one, recorded in the manifest), which the run does in file order.
#include <functional>
#include <optional>
#include <string>

#include "codec/qrz_verify.h"
#include "morvek/backup/backup_copy.h"
#include "morvek/backup/backup_record.h"
#include "morvek/host/host.h"
#include "morvek/report/account.h"

namespace morvek {

// One database file of the run, in file order.
struct BackupFile {
  std::string name;    // as found
  int number = 0;      // from 1, in search order
  std::string source;  // the database file (host paths, names as they are on disk)
  std::string target;  // its .qrz
  // The manifest's record of the .qrz now at target, when a backup may keep it.
  std::optional<ManifestEntry> current;
};

// Whether the source at file.source has the size and modification time file.current
// records: likely kept, for estimates of the work ahead (only the hash decides).
bool LooksUnchanged(const BackupFile& file);

// What the preparation made of one database file.
struct PreparedFile {
  const char* skip = nullptr;  // the status text that names the file as skipped
  bool failed = false;         // the codec failed (and showed its box): the run ends
  bool kept = false;           // the source is as file.current records: its .qrz stays
  SourceFacts read;
  QrzFacts written;
  double seconds = 0;  // how long the copy, compression and check took
};

// Copies file.source into temp_copy, hashing what it reads. When file.current records
// these bytes (size and SHA-256) and the .qrz at file.target still has its recorded size
// and SHA-256, that .qrz is kept (kept: the codec would write the same bytes again) and
// the compression's texts are shown as a compression ends. Otherwise compresses the copy
// into new_target on threads threads and verifies it against the bytes read.
// new_target holds the checked .qrz unless kept, skip or failed is set, and is removed
// when skip or failed is. temp_copy is left for the caller. compressed, when given, is
// called once the compression is over (the verification, which runs on one thread,
// follows).
PreparedFile PrepareFile(Host& host, const BackupFile& file, const std::string& temp_copy,
                         const std::string& new_target, int threads,
                         const std::function<void()>& compressed = nullptr);

// Has the prepared new_target replace file.target, recorded in the manifest and in the
// run's account; a kept .qrz is recorded as kept. Returns the status text that names the
// file as skipped (new_target removed), or nullptr.
const char* CommitFile(BackupRecord& record, report::Account& account, const PreparedFile& prepared,
                       const std::string& new_target, const BackupFile& file);

}  // namespace morvek
