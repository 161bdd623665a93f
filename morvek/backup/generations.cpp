/*
 * Turns the current backup set into dated folders and later thins them out. SaveGenerations groups
 * the entries by night and builds a hidden staging folder for each, made of hard links or copies
 * plus a merged manifest; only when that is finished and synced does it take the dated name.
 * DescribeSet supplies entries for the files in a directory by matching them to known ones.
 * PruneSavings and PruneGenerations walk the dated folders in the same oldest-first order, so the
 * first can tell what the second would free. Nothing is kept in memory between calls: the folder
 * names on disk carry the state.
 */
#include "morvek/backup/generations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "codec/qrz_verify.h"
#include "morvek/backup/backup_support.h"
#include "morvek/settings/settings.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"

namespace morvek {

namespace fs = std::filesystem;

namespace {

// Both suffixes follow a dot and a date, as in ".2024-05-01.new". PruneGenerations finds leftovers
// by the dot and the date, whatever the suffix.
constexpr std::string_view kStagingSuffix = ".new";
constexpr std::string_view kDoomedSuffix = ".old";

// Syncing a file does not by itself cover the directory entry that names it, so new names and
// renames in dir need this to last through a power cut.
bool SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Errors are dropped here, so a caller that needs the path gone learns of a failure from its next
// step, such as the mkdir in SaveGeneration.
void RemoveTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Puts the folder staging in place of history/date: one rename, or one exchange with an
// existing folder of that date (whose remains are then deleted).
bool Install(const std::string& history, const std::string& staging, const std::string& date) {
  std::string target = platform::JoinPath(history, date);
  struct stat st;
  // lstat looks at the name itself, so even a dangling symbolic link counts as existing.
  if (::lstat(target.c_str(), &st) != 0) {
    if (::rename(staging.c_str(), target.c_str()) != 0) return false;
  } else if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(),
                         RENAME_EXCHANGE) == 0) {
    // After the exchange the staging name holds the old folder. Files carried over as hard links
    // keep their data, since this drops just one of their names.
    RemoveTree(staging);
  } else {
    // No exchange on this file system: the old folder steps aside first.
    std::string doomed = platform::JoinPath(history, "." + date + std::string(kDoomedSuffix));
    // A rename cannot replace a folder that has files in it, so a leftover of this name has to go
    // first.
    RemoveTree(doomed);
    if (::rename(target.c_str(), doomed.c_str()) != 0) return false;
    if (::rename(staging.c_str(), target.c_str()) != 0) {
      ::rename(doomed.c_str(), target.c_str());
      return false;
    }
    RemoveTree(doomed);
  }
  return SyncDirectory(history);
}

// Builds history/.date.new from the folder of that date (when there is one) with the
// files of group put in (replacing those of the same names), and installs it.
bool SaveGeneration(const std::string& bu_host, const std::string& history,
                    const std::string& date, const std::vector<const ManifestEntry*>& group,
                    const NightSet* set) {
  std::string staging = platform::JoinPath(history, "." + date + std::string(kStagingSuffix));
  // A killed run may have left this folder. mkdir would fail on it, and its stale files must not
  // get into the new generation.
  RemoveTree(staging);
  if (::mkdir(staging.c_str(), 0777) != 0) return false;

  std::vector<ManifestEntry> entries;
  std::set<std::string> names;
  bool ok = true;
  for (const ManifestEntry* e : group) {
    names.insert(e->qrz_name);
    entries.push_back(*e);
    ok = ok && KeepFile(HostFile(bu_host, e->qrz_name), platform::JoinPath(staging, e->qrz_name));
  }
  std::string existing = platform::JoinPath(history, date);
  std::vector<ManifestEntry> kept;
  std::vector<NightSet> kept_sets;
  // A missing or damaged manifest does not stop the save: the entries that could be read are used,
  // and files without one are still carried over, with no manifest line.
  ReadManifest(platform::JoinPath(existing, kManifestName), &kept, &kept_sets);
  std::vector<NightSet> sets;
  // A set from the caller wins over the one the folder already had. The pointer may now refer into
  // kept_sets, and the next line copies what it points to.
  if (!set) set = FindSet(kept_sets, date);
  if (set) sets.push_back(*set);
  std::error_code ec;
  // When there is no folder of that date yet, ec takes the error and the loop does not run.
  for (const auto& item : fs::directory_iterator(existing, ec)) {
    std::string name = item.path().filename().string();
    if (!ok) break;
    // The old manifest is not carried over because a merged one is written below.
    if (names.count(name) || name == kManifestName || !item.is_regular_file(ec)) continue;
    ok = KeepFile(item.path().string(), platform::JoinPath(staging, name));
    if (const ManifestEntry* e = FindEntry(kept, name)) entries.push_back(*e);
  }
  // The order matters: the staging folder is synced before Install gives it the dated name, or a
  // crash could leave a dated folder that lacks some of its files.
  ok = ok && WriteManifest(platform::JoinPath(staging, kManifestName), entries, sets) &&
       SyncDirectory(staging) && Install(history, staging, date);
  if (!ok) RemoveTree(staging);
  return ok;
}

// The entry among the candidates for a file of this size at path.
const ManifestEntry* Choose(const std::vector<const ManifestEntry*>& candidates,
                            std::uint64_t size, const std::string& path) {
  std::vector<const ManifestEntry*> sized;
  for (const ManifestEntry* e : candidates)
    if (e->qrz_size == size) sized.push_back(e);
  if (sized.size() == 1) return sized[0];
  // A sole entry of that name is accepted even when its size differs from the file's. With several
  // and no match in size there is no basis for a choice, and DescribeSet makes a new entry.
  if (sized.empty()) return candidates.size() == 1 ? candidates[0] : nullptr;
  // Only a tie on size gets here. For a 500-byte file, entries of 500, 500 and 700 bytes leave
  // two, and the hash picks one; if neither matches, the later in the list is returned.
  QrzFacts facts;
  ExamineQrz(path, 0, &facts);
  for (const ManifestEntry* e : sized)
    if (e->qrz_sha256 == facts.sha256) return e;
  return sized.back();
}

}  // namespace

bool CopySynced(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = platform::CreateFresh(to);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char block[1 << 16];
  for (;;) {
    ssize_t n = ::read(in, block, sizeof block);
    // A read broken off by a signal is repeated; any other error ends the copy as failed, while 0
    // is the normal end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!platform::WriteAll(out, block, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = ok && ::fsync(out) == 0;
  // close can report a late write error, so its result counts too. It stands left of the && so
  // that it runs even after a failure.
  ok = (::close(out) == 0) && ok;
  ::close(in);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

bool KeepFile(const std::string& from, const std::string& to) {
  // Any failure of link leads to the copy. A linked file shares its data with the original, so
  // writing into either one in place would change both.
  return ::link(from.c_str(), to.c_str()) == 0 || CopySynced(from, to);
}

bool IsBeforeRestoreName(std::string_view name) {
  if (name.substr(0, kBeforeRestorePrefix.size()) != kBeforeRestorePrefix) return false;
  std::string_view stamp = name.substr(kBeforeRestorePrefix.size());
  // The shortest stamp has 15 characters, as in 2024-05-01T0930: the date, the T at index 10 and
  // four digits at 11 to 14. Testing the size first keeps the indexing in range.
  if (stamp.size() < 15 || !IsDate(stamp.substr(0, 10)) || stamp[10] != 'T') return false;
  for (size_t i = 11; i < 15; ++i)
    if (stamp[i] < '0' || stamp[i] > '9') return false;
  if (stamp.size() == 15) return true;
  if (stamp[15] != '-' || stamp.size() == 16) return false;
  return stamp.substr(16).find_first_not_of("0123456789") == std::string_view::npos;
}

std::string BeforeRestoreName(std::int64_t t) {
  const std::string stamp = LocalStamp(t);  // YYYY-MM-DDTHH:MM:SS
  // Index 13 is the colon between hours and minutes; it and the seconds are dropped, so
  // 2024-05-01T09:30:45 gives 2024-05-01T0930.
  return std::string(kBeforeRestorePrefix) + stamp.substr(0, 13) + stamp.substr(14, 2);
}

int ReadGenerations(Host& host) {
  std::string value;
  const std::optional<std::int64_t> n = ReadBackupNumber(key::Generations, &value);
  if (value.empty()) return kDefaultGenerations;
  if (n && *n <= kMaxGenerations) return static_cast<int>(*n);
  TellBadBackupSetting(host, key::Generations, value, kDefaultGenerations);
  return kDefaultGenerations;
}

std::string HistoryPath(const std::string& bu_host) {
  return platform::HostPath(platform::JoinPath(bu_host, kHistoryName));
}

bool IsGenerationDate(std::string_view name) { return IsDate(name); }

namespace {

// The folders under history/ whose names pass kind, in name order.
std::vector<std::string> HistoryFolders(const std::string& bu_host,
                                        bool (*kind)(std::string_view)) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(HistoryPath(bu_host), ec)) {
    std::string name = item.path().filename().string();
    if (kind(name) && item.is_directory(ec)) names.push_back(name);
  }
  // Directory order is arbitrary. Dates are zero-padded with the year first, so sorting them as
  // text puts the oldest first, which both pruning functions depend on.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> GenerationDates(const std::string& bu_host) {
  return HistoryFolders(bu_host, IsGenerationDate);
}

std::vector<std::string> BeforeRestoreFolders(const std::string& bu_host) {
  return HistoryFolders(bu_host, IsBeforeRestoreName);
}

std::vector<ManifestEntry> DescribeSet(std::string_view dir,
                                       const std::vector<ManifestEntry>& known) {
  std::vector<ManifestEntry> set;
  ForEachFile(platform::JoinPath(dir, "*.qrz"), [&](const std::string& name, int) {
    std::string path = HostFile(dir, name);
    struct stat st;
    // A tab or line break in a name would split its manifest line, so such a file is left out.
    if (!Recordable(name) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::vector<const ManifestEntry*> candidates;
    for (const ManifestEntry& e : known)
      if (e.qrz_name == name) candidates.push_back(&e);
    const ManifestEntry* chosen =
        candidates.empty() ? nullptr
                           : Choose(candidates, static_cast<std::uint64_t>(st.st_size), path);
    if (chosen) {
      set.push_back(*chosen);
      return true;
    }
    ManifestEntry e;
    e.qrz_name = name;
    e.made = LocalStamp(st.st_mtime);
    QrzFacts facts;
    ExamineQrz(path, 0, &facts);
    e.qrz_size = static_cast<std::uint64_t>(st.st_size);
    // A checksum line has 64 characters before the name, so zeros fill the field when no hash was
    // obtained.
    e.qrz_sha256 = facts.sha256.empty() ? std::string(64, '0') : facts.sha256;
    e.source_name = e.source_mtime = e.source_sha256 = std::string(kUnknownField);
    set.push_back(e);
    return true;
  });
  return set;
}

bool SaveGenerations(const std::string& bu_host, const std::vector<ManifestEntry>& current,
                     const std::vector<NightSet>& sets) {
  if (current.empty()) return true;
  std::string history = HistoryPath(bu_host);
  if (!platform::MakeDirectories(history)) return false;
  std::map<std::string, std::vector<const ManifestEntry*>> by_date;
  for (const ManifestEntry& e : current) by_date[e.Night()].push_back(&e);
  // FindSet gives null for a night without a set, and SaveGeneration then falls back on the set
  // line of the existing folder.
  for (const auto& [date, group] : by_date)
    if (!IsGenerationDate(date) ||
        !SaveGeneration(bu_host, history, date, group, FindSet(sets, date)))
      return false;
  return true;
}

std::vector<std::uint64_t> PruneSavings(const std::string& bu_host) {
  struct Links {
    nlink_t total = 0;
    nlink_t seen = 0;
  };
  std::map<std::pair<dev_t, ino_t>, Links> files;
  std::vector<std::uint64_t> savings;
  std::uint64_t freed = 0;
  std::string history = HistoryPath(bu_host);
  for (const std::string& date : GenerationDates(bu_host)) {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(platform::JoinPath(history, date), ec)) {
      struct stat st;
      if (::lstat(item.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      Links& links = files[{st.st_dev, st.st_ino}];
      links.total = st.st_nlink;
      // Space comes free with the last link. A file with two links, both in dated folders, counts
      // at the second folder; one also linked from the current set never reaches its total.
      // st_blocks is in units of 512 bytes.
      if (++links.seen == links.total) freed += static_cast<std::uint64_t>(st.st_blocks) * 512;
    }
    // freed is a running total: folders that free 100, 0 and 50 bytes give 100, 100 and 150.
    savings.push_back(freed);
  }
  return savings;
}

void PruneGenerations(const std::string& bu_host, int keep) {
  std::string history = HistoryPath(bu_host);
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(history, ec)) {
    std::string name = item.path().filename().string();
    // This would also delete a staging folder in use, so it must not run alongside
    // SaveGenerations. Clearing the hidden names first also leaves them free for the renames
    // below.
    if (name.size() > 1 && name[0] == '.' && IsGenerationDate(name.substr(1, 10)))
      RemoveTree(item.path().string());
  }
  std::vector<std::string> dates = GenerationDates(bu_host);
  // Adding keep on the left avoids the unsigned wrap of size minus keep when there are fewer
  // folders than keep. With 5 dates and keep 3, indexes 0 and 1 go.
  for (size_t i = 0; i + static_cast<size_t>(keep) < dates.size(); ++i) {
    std::string doomed = platform::JoinPath(history, "." + dates[i] + std::string(kDoomedSuffix));
    if (::rename(platform::JoinPath(history, dates[i]).c_str(), doomed.c_str()) == 0) RemoveTree(doomed);
  }
  SyncDirectory(history);
}

}  // namespace morvek
