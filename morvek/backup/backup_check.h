#pragma once
// The check of the backups after the fact: each .qrz of the backup directory and of each
// generation held against its manifest line (its SHA-256) and expanded (the length and
// SHA-256 of its source). Reads only the backups; the findings of a full check are kept
// in morvek-checks.txt for --list-backups.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvek {

inline constexpr std::string_view kChecksName = "morvek-checks.txt";
// The label of the backup directory's own set among the generations.
inline constexpr std::string_view kCurrentSet = "current";

enum class FileState { kOk, kDamaged, kMissing, kNotInManifest };

struct FileCheck {
  std::string name;  // the .qrz (or the manifest, when it is damaged)
  FileState state = FileState::kOk;
  std::string reason;  // why it is damaged
};

// Whether a folder holds the whole set of one night (the manifest's "#set" line of it);
// Unknown for a manifest without one (from before such lines).
enum class Completeness { kComplete, kIncomplete, kUnknown };

struct SetCheck {
  std::string label;  // kCurrentSet or "YYYY-MM-DD"
  std::string path;   // the folder, relative to the backup directory ("" or "history/DATE/")
  std::vector<FileCheck> files;
  std::string night;  // the night it is the set of: a generation's date, the current
                      // set's newest night
  Completeness completeness = Completeness::kUnknown;
  std::vector<std::string> missing;  // of the night's set, not there of that night
  std::string newest_made;           // when its newest .qrz was made (a stamp)
  bool Sound() const;
};

// The completeness of one folder (host path) without reading its .qrz files: the fields
// label, night, completeness, missing and newest_made of a SetCheck.
SetCheck SetCompleteness(const std::string& dir_host, std::string_view label);

// Checks the .qrz files of one folder (host path) and its completeness; before each
// file, progress(name).
SetCheck CheckSet(const std::string& dir_host, std::string_view label,
                  const std::function<void(const std::string&)>& progress = nullptr);

// The sets of a backup directory (host path): the current one, then the generations,
// newest first.
struct BackupSet {
  std::string label;
  std::string dir_host;
  std::string path;  // relative, as in SetCheck
};
std::vector<BackupSet> BackupSets(const std::string& bu_host);

// --verify: every set checked, one line per file on out ("ok: USERS.QRz",
// "damaged: history/2026-12-23/MSGS.QRz: ..."), one per incomplete set, then a summary
// line; the findings recorded. True when every file is sound and no set incomplete.
bool VerifyBackups(const std::string& bu_host, std::FILE* out);

// --list-backups: one line per set with its file count, total size, whether it is whole
// and the finding of its last check ("not checked since made" when that is older).
void ListBackups(const std::string& bu_host, std::FILE* out);

}  // namespace morvek
