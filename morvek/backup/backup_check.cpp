/*
 * Holds the .qrz files of the backup directory and its generations against their manifests, prints
 * the findings and lists the sets. CheckSet starts from SetCompleteness, then adds a finding for
 * each regular .qrz from CheckFile and one for each manifest name without a file. VerifyBackups
 * does this for the sets BackupSets names and leaves one line per set in morvek-checks.txt.
 * ListBackups reads those lines back through ReadChecks, so the two must agree on the label, the
 * tabs and the form of the time.
 */
#include "morvek/backup/backup_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>

#include "codec/codec.h"
#include "codec/qrz_verify.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/generations.h"
#include "morvek/backup/manifest.h"
#include "platform/join.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/format.h"

namespace morvek {

namespace {

// VerifyBackups stores these words in morvek-checks.txt and ListBackups prints them as stored, so
// a changed word reaches the listing only after another check.
constexpr const char* kSoundText = "sound";
constexpr const char* kNotSoundText = "NOT sound";

// The nights whose sets the .qrz files of a directory are of (of their entries: a file
// without an entry by its modification time): "YYYY-MM-DD", or "first..last" when they
// are of several nights (a file skipped since keeps its older backup); empty without a
// file.
std::string Nights(const std::vector<ManifestEntry>& present) {
  // The dates compare as text, which for YYYY-MM-DD is also their order in time. Files of
  // 2026-12-21 and 2026-12-23 give "2026-12-21..2026-12-23".
  std::string first, last;
  for (const ManifestEntry& e : present) {
    const std::string date = e.Night();
    if (first.empty() || date < first) first = date;
    if (date > last) last = date;
  }
  return first == last ? first : first + ".." + last;
}

std::string ManifestPath(const std::string& dir_host) {
  return platform::JoinPath(dir_host, kManifestName);
}

FileCheck CheckFile(const std::string& path, const std::string& name,
                    const std::vector<ManifestEntry>& entries) {
  FileCheck check{name, FileState::kOk, {}};
  std::vector<const ManifestEntry*> candidates;
  for (const ManifestEntry& e : entries)
    if (e.qrz_name == name) candidates.push_back(&e);
  if (candidates.empty()) {
    check.state = FileState::kNotInManifest;
    return check;
  }
  // After a killed run a name may have two lines, the old .qrz's and the new one's.
  for (size_t i = candidates.size(); i-- > 0;) {
    // The walk goes from the last line back because BackupRecord::Replace appends the new .qrz's
    // entry after the old one's: the new one is tried first.
    const ManifestEntry& e = *candidates[i];
    QrzFacts facts;
    QrzCheck expanded;
    if (e.SourceKnown()) {
      expanded = VerifyQrz(path, e.source_size, e.source_sha256, &facts);
    } else {
      // Without a known source there is no length or hash to expect, so the expansion is held only
      // against the length stored in the .qrz.
      bool read = ExamineQrz(path, static_cast<std::uint32_t>(kQrzMaxLength), &facts);
      expanded = !read                                   ? QrzCheck::kUnreadable
                 : facts.expanded != facts.stored_length ? QrzCheck::kWrongLength
                                                         : QrzCheck::kSound;
    }
    // A file that cannot be read is no better against another line, so the search ends here.
    if (expanded == QrzCheck::kUnreadable) {
      check.reason = QrzCheckText(expanded);
    } else if (facts.sha256 != e.qrz_sha256 || facts.size != e.qrz_size) {
      // This test must come before the verdict on the expansion: an old .qrz held against the new
      // line also fails that line's source, and would end as damaged without its own line being
      // tried.
      check.reason = "its SHA-256 differs from the manifest's";
      continue;  // perhaps the other line's
    } else if (expanded != QrzCheck::kSound) {
      check.reason = QrzCheckText(expanded);
    } else {
      check.reason.clear();
      return check;
    }
    break;
  }
  // Reached when no line fits; the reason is that of the last line tried.
  check.state = FileState::kDamaged;
  return check;
}

const char* StateText(FileState state) {
  switch (state) {
    case FileState::kOk: return "ok";
    case FileState::kDamaged: return "damaged";
    case FileState::kMissing: return "missing";
    case FileState::kNotInManifest: return "not in the manifest";
  }
  return "";
}

std::string ChecksPath(const std::string& bu_host) {
  return platform::HostPath(platform::JoinPath(bu_host, kChecksName));
}

// label -> "<time>\t<finding>" from morvek-checks.txt.
std::map<std::string, std::string> ReadChecks(const std::string& bu_host) {
  std::map<std::string, std::string> checks;
  std::string text;
  // The result is not tested: with no text the loop below does not run, and the sets then list as
  // not checked yet.
  platform::ReadWholeFile(ChecksPath(bu_host), &text);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes the end and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    // Only the first tab splits here, so the value keeps the time, the second tab and the finding
    // for ListBackups to split. A label that comes twice keeps its later line.
    checks[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return checks;
}

// The regular files of dir that match pattern: how many, how many bytes.
void CountFiles(const std::string& dir, const char* pattern, int* files, std::uint64_t* bytes) {
  // Adds to what the caller passes in, so both counters must start at 0.
  ForEachFile(platform::JoinPath(dir, pattern), [&](const std::string& name, int) {
    struct stat st;
    if (::stat(HostFile(dir, name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ++*files;
      *bytes += static_cast<std::uint64_t>(st.st_size);
    }
    return true;
  });
}

}  // namespace

bool SetCheck::Sound() const {
  // Completeness plays no part here: a set short of files can be sound, as can one with no
  // findings at all, so VerifyBackups tests both. A file without a manifest entry makes the set
  // unsound.
  for (const FileCheck& f : files)
    if (f.state != FileState::kOk) return false;
  return true;
}

SetCheck SetCompleteness(const std::string& dir_host, std::string_view label) {
  SetCheck set;
  set.label = std::string(label);
  std::vector<ManifestEntry> known;
  std::vector<NightSet> sets;
  ReadManifest(ManifestPath(dir_host), &known, &sets);
  const std::vector<ManifestEntry> present = DescribeSet(dir_host, known);
  // A generation's night is its folder's date, even if it holds files kept from older nights. The
  // current set takes the newest night among its files instead.
  if (IsDate(label)) set.night = set.label;
  for (const ManifestEntry& e : present) {
    if (!IsDate(label) && e.Night() > set.night) set.night = e.Night();
    if (e.made > set.newest_made) set.newest_made = e.made;
  }
  // Only a set without a dated label and without a dated file gets here with no night; its
  // completeness stays unknown.
  if (set.night.empty()) return set;
  bool known_set = false;
  set.missing = MissingOfNight(present, sets, set.night, &known_set);
  // An empty missing list means a whole set only if the manifest names that night's set, hence
  // known_set is asked first.
  set.completeness = !known_set            ? Completeness::kUnknown
                     : set.missing.empty() ? Completeness::kComplete
                                           : Completeness::kIncomplete;
  return set;
}

SetCheck CheckSet(const std::string& dir_host, std::string_view label,
                  const std::function<void(const std::string&)>& progress) {
  SetCheck set = SetCompleteness(dir_host, label);
  std::vector<ManifestEntry> entries;
  // The entries that could be read still serve for the files below; the damage to the manifest is
  // a finding of its own and makes the set unsound.
  if (ReadManifest(ManifestPath(dir_host), &entries) == ManifestState::kDamaged)
    set.files.push_back({std::string(kManifestName), FileState::kDamaged,
                         "lines that are not entries of a manifest"});
  std::map<std::string, bool> seen;
  ForEachFile(platform::JoinPath(dir_host, "*.qrz"), [&](const std::string& name, int) {
    // Anything but a regular file (a FIFO named like a backup) is no backup; it is
    // never opened.
    const std::string path = HostFile(dir_host, name);
    struct stat st;
    // Such a name is not put in seen, so if the manifest has an entry for it, it is reported as
    // missing below.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (progress) progress(name);
    seen[name] = true;
    set.files.push_back(CheckFile(path, name, entries));
    return true;
  });
  for (const ManifestEntry& e : entries)
    if (!seen.count(e.qrz_name) && e.qrz_name != kManifestName) {
      // Marked at once, so that a name with two manifest lines is reported missing a single time.
      seen[e.qrz_name] = true;
      set.files.push_back({e.qrz_name, FileState::kMissing, {}});
    }
  return set;
}

std::vector<BackupSet> BackupSets(const std::string& bu_host) {
  std::vector<BackupSet> sets{{std::string(kCurrentSet), bu_host, ""}};
  // These are walked from the back to put the newest generation first after the current set.
  std::vector<std::string> dates = GenerationDates(bu_host);
  std::string history = HistoryPath(bu_host);
  for (auto it = dates.rbegin(); it != dates.rend(); ++it)
    sets.push_back(
        {*it, platform::JoinPath(history, *it), std::string(kHistoryName) + "/" + *it + "/"});
  return sets;
}

bool VerifyBackups(const std::string& bu_host, std::FILE* out) {
  bool sound = true;
  size_t checked = 0;
  std::map<FileState, unsigned> counts;
  unsigned incomplete = 0;
  std::vector<std::string> damaged;
  std::string record = "# morvek-checks 1: set, when checked, finding\n";
  // Taken once, before the checks, so the sets of one run share a time and a .qrz made later in
  // the run has a newer stamp than its finding.
  std::string when = LocalStamp(platform::Now());
  for (const BackupSet& b : BackupSets(bu_host)) {
    SetCheck set = CheckSet(b.dir_host, b.label);
    for (const FileCheck& f : set.files) {
      std::fprintf(out, "%s: %s%s%s%s\n", StateText(f.state), b.path.c_str(), f.name.c_str(),
                   f.reason.empty() ? "" : ": ", f.reason.c_str());
      ++counts[f.state];
      if (f.state == FileState::kDamaged) damaged.push_back(b.path + f.name);
    }
    // An unknown completeness passes as whole: a manifest without a "#set" line does not by itself
    // fail the check.
    const bool whole = set.completeness != Completeness::kIncomplete;
    if (!whole) {
      std::fputs(platform::Format(text::kVerifyIncomplete, b.label.c_str(),
                                  platform::Join(set.missing, ", ").c_str(), set.night.c_str())
                     .c_str(),
                 out);
      ++incomplete;
    }
    // Counts findings, not files read: missing names and a damaged manifest are in it too.
    checked += set.files.size();
    sound &= set.Sound() && whole;
    // A bad file outranks an incomplete set. The line reads label, tab, time, tab, finding, which
    // is the form ReadChecks and ListBackups split.
    record += b.label + '\t' + when + '\t' +
              (!set.Sound() ? kNotSoundText : whole ? kSoundText : text::kListIncomplete) + '\n';
  }
  // With no finding in any set the result is false, so an empty directory does not pass for a good
  // backup, and the earlier record is left as it is.
  if (checked == 0) {
    // Flushed first so that lines already printed come before the message on stderr.
    std::fflush(out);
    std::fprintf(stderr, text::kNoBackupsToVerify, bu_host.c_str());
    return false;
  }
  std::string again;
  if (!damaged.empty())
    again = platform::Format(text::kVerifyDamagedAgain, platform::Join(damaged, ", ").c_str());
  auto count = [&](FileState state) { return std::to_string(counts[state]); };
  std::fputs(
      platform::Format(text::kVerifySummary, count(FileState::kOk).c_str(),
                       count(FileState::kDamaged).c_str(), count(FileState::kMissing).c_str(),
                       count(FileState::kNotInManifest).c_str(), std::to_string(incomplete).c_str(),
                       again.c_str())
          .c_str(),
      out);
  std::fflush(out);
  // A record that cannot be written is only reported; the result still speaks for the backups.
  if (!platform::ReplaceWholeFile(ChecksPath(bu_host), record))
    std::fprintf(stderr, text::kCannotWriteChecks, std::string(kChecksName).c_str());
  return sound;
}

void ListBackups(const std::string& bu_host, std::FILE* out) {
  std::map<std::string, std::string> checks = ReadChecks(bu_host);
  struct Line {
    std::string set;
    int files = 0;
    std::uint64_t bytes = 0;
    std::string whole;
    std::string last;
  };
  std::vector<Line> lines;
  // The least width of the first column; longer names widen it. "current 2026-12-21..2026-12-23"
  // makes it 30.
  size_t width = 12;
  for (const BackupSet& b : BackupSets(bu_host)) {
    Line line{b.label};
    CountFiles(b.dir_host, "*.qrz", &line.files, &line.bytes);
    const SetCheck set = SetCompleteness(b.dir_host, b.label);
    if (b.label == kCurrentSet) {
      std::vector<ManifestEntry> known;
      ReadManifest(ManifestPath(b.dir_host), &known);
      const std::string made = Nights(DescribeSet(b.dir_host, known));
      // Only the shown name gets the nights; the lookup in checks below needs the bare label.
      if (!made.empty()) line.set += " " + made;
    }
    line.whole = set.completeness == Completeness::kComplete     ? text::kListComplete
                 : set.completeness == Completeness::kIncomplete ? text::kListIncomplete
                                                                 : text::kListNotKnown;
    line.last = text::kListNotCheckedYet;
    if (auto it = checks.find(b.label); it != checks.end()) {
      size_t tab = it->second.find('\t');
      // The stamps compare as text. A finding older than the newest .qrz says nothing of that
      // file, so it is not shown; one with the same stamp still counts.
      if (tab != std::string::npos)
        line.last = it->second.substr(0, tab) < set.newest_made
                        ? text::kListNotCheckedSinceMade
                        : it->second.substr(tab + 1) + " (" + it->second.substr(0, tab) + ")";
    }
    width = std::max(width, line.set.size());
    lines.push_back(std::move(line));
  }
  // The databases restores replaced, for --restore --from; never checked.
  const std::string history = HistoryPath(bu_host);
  for (const std::string& name : BeforeRestoreFolders(bu_host)) {
    Line line{name};
    // These folders hold the databases themselves, hence *.qrd and not *.qrz.
    CountFiles(platform::JoinPath(history, name), "*.qrd", &line.files, &line.bytes);
    line.whole = text::kListBeforeRestore;
    line.last = text::kListNotChecked;
    width = std::max(width, line.set.size());
    lines.push_back(std::move(line));
  }
  // The * in a printf width takes an int, not a size_t.
  const int w = static_cast<int>(width);
  std::fprintf(out, "%-*s %5s %14s  %-10s  %s\n", w, "GENERATION", "FILES", "BYTES", "SET",
               "LAST CHECK");
  for (const Line& l : lines)
    std::fprintf(out, "%-*s %5d %14" PRIu64 "  %-10s  %s\n", w, l.set.c_str(), l.files, l.bytes,
                 l.whole.c_str(), l.last.c_str());
}

}  // namespace morvek
