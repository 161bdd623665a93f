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

enum class FileState { Ok, Damaged, Missing, NotInManifest };

struct FileCheck {
  std::string name;  // the .qrz (or the manifest, when it is damaged)
  FileState state = FileState::Ok;
  std::string reason;  // why it is damaged
};

struct SetCheck {
  std::string label;  // kCurrentSet or "YYYY-MM-DD"
  std::string path;   // the folder, relative to the backup directory ("" or "history/DATE/")
  std::vector<FileCheck> files;
  bool Sound() const;
};

// Checks the .qrz files of one folder (host path); before each file, progress(name).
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
// "damaged: history/2026-12-23/MSGS.QRz: ..."), the findings recorded. True when every
// file is sound.
bool VerifyBackups(const std::string& bu_host, std::FILE* out);

// --list-backups: one line per set with its file count, total size and the finding of
// its last check.
void ListBackups(const std::string& bu_host, std::FILE* out);

}  // namespace morvek
