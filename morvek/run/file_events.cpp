// Events 8 to 10: old files are purged in batches of 100, optionally deleted on disk
// too, and records of files that no longer exist on disk are removed.
#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "morvek/run/base_readers.h"
#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/run/run_settings.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"
#include "platform/find_file.h"

namespace morvek {

namespace {

// The directory of a library as the server gives it, asked for each time it is needed;
// nullopt when no reply came.
std::optional<std::string> LibraryPath(RunContext& run, uint32_t library_id) {
  dde_block reply = run.RequestItem(Format(text::kItemLibraryPath, Ld(library_id)));
  if (!reply) return std::nullopt;
  return std::string(reply.text());
}

// The drive test of library paths, made once per path in an event: a path's drive type
// does not change while the event runs. A library passed over is a decision, said once a
// night (RunContext::SayOnce).
class DriveTests {
 public:
  explicit DriveTests(RunContext& run) : run_(run) {}
  bool Usable(const std::string& library_path) {
    auto it = usable_.find(library_path);
    if (it == usable_.end()) {
      const std::string fault = LibraryDriveFault(library_path);
      if (!fault.empty() && run_.SayOnce(text::kRuleUnusableDrive, library_path))
        run_.Decide(text::kRuleUnusableDrive,
                    Format(text::kStatusUnusableDrive, library_path.c_str()), fault);
      it = usable_.emplace(library_path, fault.empty()).first;
    }
    return it->second;
  }

 private:
  RunContext& run_;
  std::unordered_map<std::string, bool> usable_;
};

// The name of a file in its library directory: nullopt when the server gives none, or
// a name that is not a plain file name: a preview notes that one, with `outcome` the words
// for what it leaves (text::kUnsafeNameNotDeleted, text::kUnsafeNameKept).
std::optional<std::string> FileName(RunContext& run, uint32_t file_id, const char* outcome) {
  dde_block reply = run.RequestItem(Format(text::kItemFileName, Ld(file_id)));
  if (!reply) return std::nullopt;
  std::string name(reply.text());
  // A name with wildcards names no one file: it would match whatever the directory holds.
  if (name.find_first_of("*?") != std::string::npos) {
    run.Decide(text::kRuleWildcardName, Format(text::kStatusWildcardName, Lu(file_id)),
               Format(text::kLogWildcardName, Lu(file_id), name.c_str(), outcome));
    return std::nullopt;
  }
  if (platform::PlainFileName(name)) return name;
  run.NoteDecision(text::kRuleUnsafeName,
                   Format(text::kLogUnsafeName, Lu(file_id), name.c_str(), outcome));
  return std::nullopt;
}

// Whether an ordinary file of the name is on disk now (ordinary, read-only and archived
// files; no hidden or system files, no directories): the name itself, without regard to
// case, never as a pattern. A library directory that is not there at all (a drive not
// mounted, a share down) says nothing about its files: they count as present.
bool OnDisk(const std::string& library_path, const std::string& name) {
  platform::FindData found;
  if (platform::FileFinder::FindNamed(LibraryFilePath(library_path, name), 0, &found)) return true;
  return !platform::IsDirectory(LibraryFilePath(library_path, "."));
}

// Libraries whose directory is not there: a missing directory says nothing about its
// files (they count as present). Named once in the status line and the log. Looked at
// once per library path in an event.
class MissingLibraries {
 public:
  explicit MissingLibraries(RunContext& run) : run_(run) {}
  bool Missing(const std::string& library_path) {
    auto it = missing_.find(library_path);
    if (it != missing_.end()) return it->second;
    const bool missing = !platform::IsDirectory(LibraryFilePath(library_path, "."));
    if (missing)
      run_.Decide(text::kRuleMissingLibrary,
                  Format(text::kStatusMissingLibrary, library_path.c_str()),
                  Format(text::kLogMissingLibrary, library_path.c_str()));
    return missing_.emplace(library_path, missing).first->second;
  }

 private:
  RunContext& run_;
  std::unordered_map<std::string, bool> missing_;
};

// The dead references of a library are held back until one of its records' files is
// found on disk: a mount point whose mount failed (an empty directory, or one with some
// unrelated file) shows none of them, and taking them all for dead would empty the
// library's records. A library whose records end with none found keeps them that night
// and is named once (status line and log).
class LibraryGate {
 public:
  explicit LibraryGate(RunContext& run) : run_(run) {}
  void Found(const std::string& library_path) {
    if (found_.insert(library_path).second) std::erase(closed_, library_path);
  }
  // A picked record of the library: held until the library has a file found.
  void Pick(uint32_t file_id, const std::string& library_path) {
    if (found_.count(library_path)) return;
    if (std::find(closed_.begin(), closed_.end(), library_path) == closed_.end())
      closed_.push_back(library_path);
    held_.emplace(file_id, library_path);
  }
  bool Open(uint32_t file_id) const {
    auto it = held_.find(file_id);
    return it == held_.end() || found_.count(it->second) != 0;
  }
  // The records have ended: the libraries that never had a file found are named.
  void NameClosed() {
    for (const std::string& library_path : closed_)
      run_.Decide(text::kRuleEmptyLibrary, Format(text::kStatusEmptyLibrary, library_path.c_str()),
                  Format(text::kLogEmptyLibrary, library_path.c_str()));
    closed_.clear();
  }

 private:
  RunContext& run_;
  std::unordered_set<std::string> found_;
  std::vector<std::string> closed_;  // libraries with records held, none found, as met
  std::unordered_map<uint32_t, std::string> held_;
};

struct FileEvent {
  const char* collecting_text;
  const char* status;
  const char* log;
  size_t field_bytes;
  bool delete_on_disk;
  std::function<bool(const FileRecord&)> pick;
  std::function<void(unsigned purged)> summary;
  LibraryGate* gate = nullptr;  // holds records back by library; none for the old-file purges
};

Flow RunFileBatches(RunContext& run, const FileEvent& event) {
  int16_t page = 0;
  IdList item_ids;
  IdList group_ids;
  // Picked records not sent yet, in the order they were picked: {file id, library id}.
  std::deque<std::pair<uint32_t, uint32_t>> waiting;
  unsigned sent = 0;  // the records whose deletion the server answered
  // Sends the waiting records up to the first one its gate holds; at the end of the
  // records the held ones are left out and the rest sent. False for a halt.
  auto send = [&](bool at_end) {
    if (at_end && event.gate) event.gate->NameClosed();
    while (!waiting.empty()) {
      const auto [file_id, library_id] = waiting.front();
      if (event.gate && !event.gate->Open(file_id)) {
        if (!at_end) break;
        waiting.pop_front();
        continue;
      }
      waiting.pop_front();
      if (event.delete_on_disk) {
        if (auto library = LibraryPath(run, library_id)) {
          if (auto name = FileName(run, file_id, text::kUnsafeNameNotDeleted)) {
            const std::string file = LibraryFilePath(*library, *name);
            run.LogVerbose(Format(text::kLogDeleting, file.c_str()));
            run.RemoveFile(file);
          }
        }
        if (run.CheckHalt()) return false;
      }
      if (run.PurgeItem(Item::kFileRecords, event.status, event.log, text::kCmdDeleteFile, file_id))
        ++sent;
      if (run.CheckHalt()) return false;
    }
    return true;
  };
  do {
    run.ShowStatus(event.collecting_text);
    BaseFile base;
    if (!run.OpenBase(base, "file.qrd", text::kBoxNoFileBase))
      return send(true) ? Flow::kGoOn : Flow::kHalted;
    item_ids.Clear();
    group_ids.Clear();
    PassEnd end = BasePass(base, page, event.field_bytes, [&](const uint8_t* body) {
      FileRecord f = DecodeFile(body, event.field_bytes);
      if (f.file_id != EMPTY_SLOT && !run.Gone(GoneTable::kFile, f.file_id) && event.pick(f)) {
        group_ids.slot[item_ids.count] = f.library_id;
        item_ids.Add(f.file_id);
      }
      run.PumpMessages();
      return !item_ids.full();
    });
    if (end == PassEnd::kNoFirstPage) return send(true) ? Flow::kGoOn : Flow::kHalted;
    base.Close();
    if (run.CheckHalt()) return Flow::kHalted;

    for (size_t i = 0; i < item_ids.count; ++i)
      waiting.emplace_back(item_ids.slot[i], group_ids.slot[i]);
    sent = 0;
    if (!send(!item_ids.full())) return Flow::kHalted;
    event.summary(sent);
  } while (item_ids.full());
  return Flow::kGoOn;
}

// The settings of an old-file purge.
struct OldFileRule {
  int32_t days;
  ServerTimeValue cutoff;
  int16_t threshold;
  bool more;

  bool Picks(const FileRecord& f) const {
    const ServerTimeValue oldest = cutoff - 4320000u;  // 3000 days before the cutoff
    if (!(f.file_date < cutoff && f.file_date > oldest && f.library_id < 50000u &&
          f.file_id < 500000u))
      return false;
    return more ? f.download_count > threshold : f.download_count < threshold;
  }
};

OldFileRule ReadOldFileRule(RunContext& run, std::string_view dls_key,
                            std::string_view more_key, std::string_view age_key) {
  OldFileRule rule;
  rule.threshold =
      static_cast<int16_t>(AtoL(ReadValue(section::EVENTS, dls_key)));
  const std::string more = ReadValue(section::EVENTS, more_key);
  rule.more = !more.empty() && std::toupper(static_cast<unsigned char>(more[0])) == 'M';
  rule.days = AtoL(ReadValue(section::EVENTS, age_key));
  rule.cutoff = run.DaysCutoff(rule.days);
  return rule;
}

void OldFilesSummary(RunContext& run, const char* format, unsigned purged,
                     const OldFileRule& rule) {
  run.LogLine(Format(format, purged, Ld(rule.days), rule.more ? text::kMoreThan : text::kLessThan,
                     int{rule.threshold}));
}

}  // namespace

std::string LibraryFilePath(std::string_view library_path, std::string_view name) {
  while (library_path.size() > 1 && (library_path.back() == '\\' || library_path.back() == '/'))
    library_path.remove_suffix(1);
  return platform::JoinPath(library_path, name);
}

namespace {

platform::DriveType LibraryDriveType(std::string_view library_path) {
  if (library_path.empty()) return platform::DriveType::kNone;
  if (library_path[0] == '/') return platform::PathDriveType(library_path);
  int letter = std::toupper(static_cast<unsigned char>(library_path[0]));
  if (letter >= 'A' && letter <= 'Z') return platform::GetDriveType(letter - 'A');
  return platform::DriveType::kNone;
}

}  // namespace

bool LibraryDriveUsable(std::string_view library_path) {
  const platform::DriveType type = LibraryDriveType(library_path);
  return type == platform::DriveType::kFixed || type == platform::DriveType::kRemote;
}

std::string LibraryDriveFault(std::string_view library_path) {
  if (LibraryDriveUsable(library_path)) return {};
  const std::string path(library_path);
  const bool lettered =
      path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  if (!lettered) return Format(text::kLogDriveNotExamined, path.c_str());
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  if (LibraryDriveType(path) == platform::DriveType::kRemovable)
    return Format(text::kLogDriveRemovable, path.c_str(), letter);
  if (platform::DriveRoot(letter).empty())
    return Format(text::kLogDriveUnmapped, path.c_str(), letter);
  return Format(text::kLogDriveNone, path.c_str(), letter);
}

namespace {

// The purge of the files that rule picks among the libraries in_library takes, on
// usable drives; summary_format is its log line.
Flow PurgeOldFiles(RunContext& run, bool delete_on_disk, const OldFileRule& rule,
                   const std::function<bool(uint32_t library_id)>& in_library,
                   const char* summary_format) {
  DriveTests drives(run);
  FileEvent event{
      text::kStatusCollectOldFiles, text::kStatusPurgeFile, text::kLogPurgeFile,
      kFileFieldBytes, delete_on_disk,
      [&](const FileRecord& f) {
        // Every record's library is asked for before the tests.
        const auto library = LibraryPath(run, f.library_id);
        return library && rule.Picks(f) && in_library(f.library_id) && drives.Usable(*library);
      },
      [&](unsigned purged) { OldFilesSummary(run, summary_format, purged, rule); }};
  return RunFileBatches(run, event);
}

}  // namespace

Flow PurgeAllFiles(RunContext& run, bool delete_on_disk) {
  const OldFileRule rule =
      ReadOldFileRule(run, key::PurgAllFileDLs, key::PurgAllMoreOrLess, key::PurgAllFileAge);
  return PurgeOldFiles(
      run, delete_on_disk, rule, [](uint32_t) { return true; }, text::kLogFilesGlobal);
}

Flow PurgeFilteredFiles(RunContext& run, bool delete_on_disk) {
  const OldFileRule rule = ReadOldFileRule(run, key::PurgFilterFileDLs,
                                           key::PurgFilterMoreOrLess, key::PurgFilterFileAge);
  const std::string filter =
      ";" + ReadValue(section::EVENTS, key::FileFilterList) + ";";
  const bool include = ReadSwitch(section::EVENTS, key::IncludeLibList);
  auto in_library = [&](uint32_t library_id) {
    bool listed = filter.find(Format(";%lu;", Lu(library_id))) != std::string::npos;
    return listed == include;
  };
  return PurgeOldFiles(run, delete_on_disk, rule, in_library, text::kLogFilesFiltered);
}

Flow LoseOldFileRefs(RunContext& run) {
  DriveTests drives(run);
  MissingLibraries missing(run);
  LibraryGate gate(run);
  FileEvent event{
      text::kStatusCollectDeadFiles, text::kStatusPurgeFileRef, text::kLogPurgeFileRef,
      kFileIdsBytes, false,
      [&](const FileRecord& f) {
        const auto library = LibraryPath(run, f.library_id);
        if (!library || !drives.Usable(*library)) return false;
        const auto name = FileName(run, f.file_id, text::kUnsafeNameKept);
        if (!name || missing.Missing(*library)) return false;
        if (OnDisk(*library, *name) && !run.GoneFromDisk(LibraryFilePath(*library, *name))) {
          gate.Found(*library);
          return false;
        }
        gate.Pick(f.file_id, *library);
        return true;
      },
      [&](unsigned purged) { run.LogLine(Format(text::kLogFileRefsTotal, purged)); },
      &gate};
  return RunFileBatches(run, event);
}

}  // namespace morvek
