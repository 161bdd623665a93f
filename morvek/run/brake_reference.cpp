/*
 * Keeps the server time of the last run in two small text files and reads it back for the brake.
 * WriteReference puts the same ReferenceText into both copies, ReadReferenceAt parses one copy
 * into present, missing or damaged, and ReadReference merges them into one answer. For a run
 * without a readable reference, RunsRecorded, BackupCopyMissing and NewestBaseDate draw other
 * evidence from the disk and the bases. No result is kept between calls, so an answer reflects the
 * disk at that moment.
 */
#include "morvek/run/brake_reference.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "morvek/report/report_files.h"
#include "morvek/run/base_readers.h"
#include "morvek/run/brake.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_settings.h"
#include "morvek/settings/directories.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/find_file.h"
#include "platform/profile.h"

namespace morvek {

namespace {

constexpr char kStateName[] = "morvek.state";
constexpr char kStateHeader[] =
    "; Morvek's safety brake: the last completed run. Written by Morvek.";
constexpr char kLastRunKey[] = "LastRun=";
constexpr char kBackedUpLine[] = "BackedUp=Yes\n";

std::string BackupDirectory() { return ReadDirectorySetting(key::BUDir); }

bool BackupDirectorySet() { return !BackupDirectory().empty(); }

std::string BackupReferencePath() { return DirectoryFile(key::BUDir, kStateName); }

// lstat does not follow links, so a link whose target is gone still exists here. Every lstat
// failure, not just a missing file, counts as absent.
bool Exists(const std::string& host_path) {
  struct stat st;
  return !host_path.empty() && ::lstat(host_path.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string> ReferencePaths() {
  std::vector<std::string> paths;
  if (BackupDirectorySet()) paths.push_back(platform::HostPath(BackupReferencePath()));
  paths.push_back(platform::ProfilePath(kStateName));
  return paths;
}

std::string ReferenceShownPath() {
  if (!BackupDirectorySet()) return platform::ProfilePath(kStateName);
  std::string host = platform::HostPath(BackupReferencePath());
  return host.empty() ? BackupReferencePath() : host;
}

std::string ReferenceText(ServerTimeValue server_now, bool backed_up) {
  return std::string(kStateHeader) + "\n" + kLastRunKey + std::to_string(server_now) + "\n" + "; " +
         ServerTimeText(server_now) + "\n" + (backed_up ? kBackedUpLine : "");
}

BrakeReference ReadReferenceAt(const std::string& host_path) {
  BrakeReference reference;
  std::string data;
  int error = host_path.empty() ? ENOENT : platform::ReadWholeFile(host_path, &data);
  if (error == ENOENT) return reference;
  // Damaged holds from here until a valid LastRun= is parsed, so a read error, an empty file and a
  // file without that key all come out damaged.
  reference.state = BrakeReference::State::kDamaged;
  if (error != 0) return reference;
  // The first "LastRun=" line decides; other lines (";" comments, "BackedUp=Yes") and
  // line ends of either kind pass.
  std::string_view rest(data);
  const std::string_view key(kLastRunKey);
  // sizeof counts the line feed and the closing NUL: 14 - 2 leaves the 12 characters of
  // BackedUp=Yes, which is what a line without its line end is compared with.
  const std::string_view backed_up(kBackedUpLine, sizeof kBackedUpLine - 2);
  bool last_run_seen = false, backed_up_seen = false;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == backed_up) backed_up_seen = true;
    if (line.substr(0, key.size()) != key || last_run_seen) continue;
    // Set before the number is checked: LastRun=4294967296 is above UINT32_MAX, and a LastRun=1000
    // after it is passed over, so the copy stays damaged.
    last_run_seen = true;
    const std::optional<int64_t> v = ParseCount(line.substr(key.size()));
    if (v && *v <= int64_t{UINT32_MAX}) {
      reference.state = BrakeReference::State::kPresent;
      reference.last_run = static_cast<ServerTimeValue>(*v);
    }
  }
  reference.backed_up = backed_up_seen && reference.state == BrakeReference::State::kPresent;
  return reference;
}

BrakeReference ReadReference() {
  BrakeReference best;
  for (const std::string& path : ReferencePaths()) {
    const BrakeReference copy = ReadReferenceAt(path);
    if (copy.state == BrakeReference::State::kPresent) {
      // Merged before best is overwritten: 1000 with BackedUp=Yes in one copy and 2000 without it
      // in the other give last_run 2000 and backed_up true.
      const bool backed_up = best.backed_up || copy.backed_up;
      if (best.state != BrakeReference::State::kPresent || copy.last_run > best.last_run)
        best = copy;
      best.backed_up = backed_up;
    } else if (copy.state == BrakeReference::State::kDamaged &&
               best.state == BrakeReference::State::kMissing) {
      best = copy;
    }
  }
  return best;
}

// The copies are written independently, so when one fails the other is still tried. Both record
// whether BUDir holds a backup at this moment.
std::vector<std::string> WriteReference(ServerTimeValue server_now) {
  std::vector<std::string> failed;
  const std::string text = ReferenceText(server_now, BackupPresent());
  if (BackupDirectorySet()) {
    // Never into a backup directory made up here (an unmounted backup disk).
    std::string host = platform::HostPath(BackupReferencePath());
    if (!platform::IsDirectory(BackupDirectory()) || host.empty() ||
        !platform::ReplaceWholeFile(host, text))
      failed.push_back(ReferenceShownPath());
  }
  const std::string copy = platform::ProfilePath(kStateName);
  if (!platform::ReplaceWholeFile(copy, text)) failed.push_back(copy);
  return failed;
}

bool RunsRecorded() {
  for (const std::string& path : ReferencePaths())
    if (Exists(path)) return true;
  return Exists(report::ReportFilePath(report::kHistoryName));
}

bool BackupPresent() {
  if (!BackupDirectorySet()) return false;
  platform::FileFinder finder;
  platform::FindData found;
  return finder.First(DirectoryFile(key::BUDir, "*.qrz"), 0, &found);
}

// A damaged copy is not missing, but a BUDir path that maps to no host path is, since
// ReadReferenceAt answers an empty path with kMissing.
bool BackupCopyMissing() {
  return BackupDirectorySet() && ReadReferenceAt(platform::HostPath(BackupReferencePath())).state ==
                                     BrakeReference::State::kMissing;
}

// Zero stands for no date found. A base that does not open is skipped, so nullopt also comes back
// when none of them opens.
std::optional<ServerTimeValue> NewestBaseDate() {
  ServerTimeValue newest = 0;
  auto take = [&](ServerTimeValue date) { newest = std::max(newest, date); };
  BaseFile file;
  if (file.Open(RunContext::BasePath("user.qrd"))) {
    UserScan(file, [&](const UserRecord& u) {
      take(u.activity_date_1);
      take(u.activity_date_2);
      return true;
    });
    file.Close();
  }
  // Calls (the date at byte 8) and messages (at byte 24), base rule.
  const struct {
    const char* name;
    size_t date_at;
  } dated[] = {{"calllog.qrd", 8}, {"message.qrd", 24}};
  for (const auto& base : dated) {
    if (!file.Open(RunContext::BasePath(base.name))) continue;
    int16_t page = 0;
    // The pass has to cover the four bytes of the date: 8 + 4 = 12 for calllog.qrd, 24 + 4 = 28
    // for message.qrd.
    BasePass(file, page, base.date_at + 4, [&](const uint8_t* body) {
      take(Le32(body + base.date_at));
      return true;
    });
    file.Close();
  }
  if (newest == 0) return std::nullopt;
  return newest;
}

}  // namespace morvek
