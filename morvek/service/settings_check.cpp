/*
 * Checks the settings and gathers one line of text per problem. SettingsProblems is the way in: it
 * stops at a missing or unreadable MORVEK.INI, and otherwise runs its checks in a fixed order,
 * each appending to the same list. They compare the file's entries with the table of defaults, ask
 * the run's own readers what they refuse, and look at the drive map, the event time, the
 * directories and the server. The last step may request library paths from the server, so it can
 * wait on another process. CheckSettingsCommand prints the list and turns it into an exit status.
 */
#include "morvek/service/settings_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "dde/dde_client.h"
#include "morvek/backup/backup_support.h"
#include "morvek/run/base_file.h"
#include "morvek/run/base_readers.h"
#include "morvek/run/brake.h"
#include "morvek/run/events.h"
#include "morvek/run/run_texts.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/log_name.h"
#include "morvek/settings/settings.h"
#include "platform/ascii.h"
#include "platform/dde_bus.h"
#include "platform/dos_path.h"
#include "platform/find_file.h"
#include "platform/format.h"
#include "platform/profile.h"

namespace morvek {

namespace {

using platform::Format;

// The keys whose readers take the value as a number (atol): text that begins with no
// digit is read as 0.
constexpr std::string_view kNumberKeys[] = {
    key::PurgLogAge,        key::PurgRMailAge,      key::PurgUMailAge,   key::PurgAWOL,
    key::ExpMemTimeDay,     key::ExpMemNuFRatio,    key::ExpMemNuBRatio, key::ExpMemNuBLimit,
    key::ModExpDays,        key::PurgFilterMssgAge, key::PurgAllMssgAge, key::PurgFilterFileAge,
    key::PurgFilterFileDLs, key::PurgAllFileAge,    key::PurgAllFileDLs, key::LogFileSize,
};
// Keys the program keeps without a default of its own.
constexpr std::pair<std::string_view, std::string_view> kOtherKeys[] = {
    {section::SYSTEM, key::MorvekDir},
    {section::POSITION, key::WasMinimized},
};

// A section and key as the program spells them. Messages about a known key use this spelling,
// whatever case the file has.
struct Known {
  std::string section;
  std::string key;
};

// A pair listed more than once is kept once, at its first place. The comparison minds case, since
// both sides come from the program's own constants.
std::vector<Known> KnownKeys() {
  std::vector<Known> known;
  auto add = [&](std::string_view s, std::string_view k) {
    for (const Known& n : known)
      if (n.section == s && n.key == k) return;
    known.push_back({std::string(s), std::string(k)});
  };
  for (const SettingDefault& d : defaults_table::kTable) add(d.section, d.key);
  for (const auto& [s, k] : kOtherKeys) add(s, k);
  return known;
}

// Edits (insert, delete, replace) from a to b, ASCII case ignored.
size_t Distance(std::string_view a, std::string_view b) {
  // The distance table kept as a single row: after pass i, row[j] is the distance from the first i
  // characters of a to the first j of b. It starts as the cost of inserting j characters into
  // nothing.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, because the next column needs it as its
      // diagonal: the cost without the current character of a and the next one of b.
      const size_t above = row[j];
      const bool same = platform::AsciiUpper(a[i - 1]) == platform::AsciiUpper(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The nearest of the names, when it is near enough to be a slip; empty otherwise.
std::string Nearest(std::string_view name, const std::vector<std::string>& names) {
  std::string best;
  // Starts one above the largest distance allowed, as the test below is a strict less-than. A name
  // of 4 letters may be off by 2, one of 12 letters by 4. On a tie the earlier name stays.
  size_t best_distance = std::max<size_t>(2, name.size() / 3) + 1;
  for (const std::string& n : names) {
    const size_t d = Distance(name, n);
    if (d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  return best;
}

// Makes the keys of the maps in CheckEntries, so that names differing only in case count as
// repeats, in line with EqualNoCase.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = platform::AsciiUpper(c);
  return out;
}

bool IsNumberKey(std::string_view k) {
  return std::find(std::begin(kNumberKeys), std::end(kNumberKeys), k) != std::end(kNumberKeys);
}

// Leading blanks and one sign may come before the digit: "-5" and "30 days" pass, while "-", "x7"
// and blanks alone do not.
bool BeginsWithNumber(std::string_view value) {
  size_t i = value.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (value[i] == '+' || value[i] == '-') ++i;
  return i < value.size() && platform::AsciiDigit(value[i]);
}

// A known key's value: cut by its reader, or read as 0 or as No.
void CheckValue(const platform::ProfileEntry& e, const Known& k, std::vector<std::string>* out) {
  const std::string where =
      Format(text::kCheckWhere, e.line, k.section.c_str(), k.key.c_str(), e.value.c_str());
  // Only a row for Reader::kProgram gives the default and the length limit used here. A known key
  // without such a row gets no check of its value.
  const SettingDefault* program = nullptr;
  for (const SettingDefault& d : defaults_table::kTable)
    if (d.section == k.section && d.key == k.key && d.reader == Reader::kProgram) program = &d;
  if (!program) return;
  // A switch is read by its first letter: only that matters, never its length.
  if ((program->value == "Yes" || program->value == "No") && program->max == 3) {
    // An empty value counts as No without a message. "yellow" passes as Yes by its first letter,
    // while "1" is reported.
    const char c = e.value.empty() ? 'N' : platform::AsciiUpper(e.value[0]);
    if (c != 'Y' && c != 'N') out->push_back(where + text::kCheckReadAsNo);
    return;
  }
  // A value gets one message at most, and reading as 0 outranks being cut. An empty value passes
  // both tests, and so does one of exactly max characters; with a max of 3, "12345" is reported as
  // cut to "123".
  if (IsNumberKey(k.key) && !e.value.empty() && !BeginsWithNumber(e.value))
    out->push_back(where + text::kCheckReadAsZero);
  else if (e.value.size() > static_cast<size_t>(program->max))
    out->push_back(where +
                   Format(text::kCheckCut, e.value.substr(0, program->max).c_str(), program->max));
}

// Sections and keys of MORVEK.INI that no reader asks for, or that a reader never sees.
void CheckEntries(const std::vector<platform::ProfileEntry>& entries,
                  std::vector<std::string>* out) {
  const std::vector<Known> known = KnownKeys();
  std::vector<std::string> sections;
  for (const Known& k : known)
    if (std::find(sections.begin(), sections.end(), k.section) == sections.end())
      sections.push_back(k.section);
  std::map<std::string, int> first_header;  // upper-cased section: its first header line
  std::map<std::string, int> first_key;     // upper-cased section and key: its first line
  // Set at a header and kept until the next one, so that the keys below an unknown or repeated
  // section bring no messages of their own.
  bool ignored_section = false;
  for (const platform::ProfileEntry& e : entries) {
    const std::string upper_section = Upper(e.section);
    if (e.key.empty()) {  // a section header
      ignored_section = false;
      // emplace leaves an existing entry alone, so a third header is also reported against the
      // line of the first.
      auto [at, first] = first_header.emplace(upper_section, e.line);
      const auto known_section = std::find_if(sections.begin(), sections.end(), [&](auto& s) {
        return platform::EqualNoCase(s, e.section);
      });
      // The repeat is tested first: an unknown section that appears again is reported as a second
      // one, not as unknown twice.
      if (!first) {
        out->push_back(Format(text::kCheckSecondSection, e.line, e.section.c_str(), at->second));
        ignored_section = true;
      } else if (known_section == sections.end()) {
        const std::string near = Nearest(e.section, sections);
        out->push_back(Format(text::kCheckUnknownSection, e.line, e.section.c_str()) +
                       (near.empty() ? std::string(text::kCheckIgnored)
                                     : Format(text::kCheckDidYouMeanSection, near.c_str())));
        ignored_section = true;
      }
      continue;
    }
    if (ignored_section) continue;
    const auto k = std::find_if(known.begin(), known.end(), [&](const Known& n) {
      return platform::EqualNoCase(n.section, e.section) && platform::EqualNoCase(n.key, e.key);
    });
    if (k == known.end()) {
      std::string line = Format(text::kCheckUnknownKey, e.line, e.section.c_str(), e.key.c_str());
      std::vector<std::string> here;
      // A section that does know this key. It cannot be the current one, or the search above would
      // have found the pair; if several know it, the last in table order is named.
      std::string elsewhere;
      for (const Known& n : known) {
        if (platform::EqualNoCase(n.section, e.section)) here.push_back(n.key);
        if (platform::EqualNoCase(n.key, e.key)) elsewhere = n.section;
      }
      const std::string near = Nearest(e.key, here);
      // The exact name in another section outranks a similar name in this one.
      if (!elsewhere.empty())
        line += Format(text::kCheckBelongsIn, elsewhere.c_str());
      else if (!near.empty())
        line += Format(text::kCheckDidYouMeanKey, near.c_str());
      else
        line += text::kCheckIgnored;
      out->push_back(line);
      continue;
    }
    // The newline keeps the two parts apart: without it, section "AB" with key "C" and section "A"
    // with key "BC" would share one map key.
    auto [at, first] = first_key.emplace(upper_section + "\n" + Upper(e.key), e.line);
    // A repeated key goes no further: its value has no effect on the run, so checking it would
    // only mislead.
    if (!first) {
      out->push_back(
          Format(text::kCheckSecondKey, e.line, k->section.c_str(), k->key.c_str(), at->second));
      continue;
    }
    CheckValue(e, *k, out);
  }
}

// The [SAFETY] and [BACKUP] values their readers replace.
void CheckOwnSections(std::vector<std::string>* out) {
  // The run's own reader judges the values, so the limits are not repeated here and the check
  // cannot drift from them.
  for (const SafetyRead::Complaint& c : ReadSafetySettings().complaints)
    out->push_back(Format(text::kCheckOutOfRange, section::SAFETY.data(), c.key.c_str(),
                          c.value.c_str(), c.default_value.c_str()));
  for (std::string_view k : {key::Generations, key::CodecThreads}) {
    std::string value;
    // A number the reader turns down is reported only when the setting holds some text; an empty
    // one brings no message.
    if (!ReadBackupNumber(k, &value) && !value.empty())
      out->push_back(Format(text::kCheckOutOfRange, section::BACKUP.data(), std::string(k).c_str(),
                            value.c_str(),
                            std::string(DefaultOf(section::BACKUP, k).value).c_str()));
  }
  bool refused = false;
  // Called for its refusal flag alone; the name it returns is not needed.
  EventLogName(&refused);
  if (refused)
    out->push_back(Format(text::kCheckLogName,
                          ReadSetting(section::LOGGING, key::LogFileName).c_str(),
                          kLogNameDefault));
}

// WIN.INI's drive map: a [Drives] value maps its letter only as a host directory that
// is there; a [DriveTypes] value other than the four is passed over.
void CheckDriveMap(std::vector<std::string>* out) {
  std::vector<platform::ProfileEntry> entries;
  // A WIN.INI that cannot be read brings no message from this check.
  if (!platform::ReadProfileEntries(platform::kWinIni, &entries)) return;
  for (const platform::ProfileEntry& e : entries) {
    if (e.key.empty()) continue;
    if (platform::EqualNoCase(e.section, "Drives")) {
      // Emptiness is tested first because front() needs at least one character. The slash comes
      // before IsDirectory, which would otherwise take a relative path from the current directory.
      if (e.value.empty() || e.value.front() != '/')
        out->push_back(
            Format(text::kCheckDriveNotAbsolute, e.line, e.key.c_str(), e.value.c_str()));
      else if (!platform::IsDirectory(e.value))
        out->push_back(Format(text::kCheckDriveMissing, e.line, e.key.c_str(), e.value.c_str()));
    } else if (platform::EqualNoCase(e.section, "DriveTypes")) {
      // Case does not matter, but an empty value matches none of the four and is reported.
      bool known = false;
      for (const char* type : {"removable", "fixed", "remote", "none"})
        known = known || platform::EqualNoCase(e.value, type);
      if (!known)
        out->push_back(Format(text::kCheckDriveType, e.line, e.key.c_str(), e.value.c_str()));
    }
  }
}

void CheckEventTime(std::vector<std::string>* out) {
  const std::string time = ReadSetting(section::SCHEDULER, key::Time);
  int hour = -1, minute = -1;
  // An empty value and a negative hour both mean that no event is wanted, so they pass: "-1:00" is
  // accepted and "24:00" is reported. The numbers are looked at only after ScanTime has succeeded.
  if (time.empty() || (ScanTime(time, &hour, &minute) && (hour < 0 || IsTimeOfDay(hour, minute))))
    return;
  out->push_back(Format(text::kBadEventTime, time.c_str()));
}

// A directory setting: set, on a mapped drive, there; the data directory with a database.
void CheckDirectory(std::string_view k, bool needs_database, std::vector<std::string>* out) {
  // A terminated copy for the %s of the messages; a string_view does not promise a closing zero.
  const std::string name(k);
  const std::string dir = ReadDirectorySetting(k);
  if (dir.empty()) {
    out->push_back(Format(text::kCheckNotSet, name.c_str(), DirectoryDialog(k).data()));
    return;
  }
  // Each test builds on the one before it, so a setting gives one message at most: an unmapped
  // drive is not also reported as a missing directory.
  const std::string host = platform::HostPath(dir);
  if (host.empty()) {
    out->push_back(Format(text::kCheckUnmapped, name.c_str(), dir.c_str()));
  } else if (!platform::IsDirectory(host)) {
    out->push_back(Format(text::kCheckMissing, name.c_str(), dir.c_str(), host.c_str()));
  } else if (needs_database) {
    platform::FileFinder finder;
    platform::FindData found;
    // The search takes the directory as it is set, not the host path, and one match is enough.
    if (!finder.First(platform::JoinPath(dir, "*.qrd"), platform::kAttrNormal, &found))
      out->push_back(Format(text::kCheckNoDatabase, name.c_str(), dir.c_str()));
  }
}

// Decides whether the drives of the file libraries matter to the run; CheckServer leaves them out
// when no such event is on.
bool AnyFileEvent() {
  for (std::string_view k : {key::PurgAllFile, key::PurgFilterFile, key::LoseOldFileRefs})
    if (ReadSwitch(section::EVENTS, k)) return true;
  return false;
}

// The libraries of the file base, as the server names them, on drives the file events
// pass over.
void CheckLibraries(dde_client& server, std::vector<std::string>* out) {
  BaseFile base;
  // A file base that cannot be opened ends this check without a message.
  if (!base.Open(DirectoryFile(key::QRDDir, "file.qrd"))) return;
  std::set<uint32_t> ids;
  int16_t page = 0;
  constexpr size_t kMostLibraries = 10000;
  BasePass(base, page, kFileIdsBytes, [&](const uint8_t* body) {
    ids.insert(DecodeFile(body, kFileIdsBytes).library_id);
    // Turns false once the set holds 10000 different libraries. Many files of one library add a
    // single id, so they do not use up the limit.
    return ids.size() < kMostLibraries;
  });
  // A set, so that libraries sharing one path are reported once.
  std::set<std::string> paths;
  for (uint32_t id : ids) {
    constexpr int kCfText = 1;
    constexpr int kWaitSeconds = 10;
    // Libraries are asked for one at a time, each request with its own wait of ten seconds, so the
    // time adds up when the server is slow. An id without a reply is left out.
    dde_block reply =
        server.data(Format(text::kItemLibraryPath, static_cast<long>(id)), kCfText, kWaitSeconds);
    if (reply) paths.insert(std::string(reply.text()));
  }
  for (const std::string& path : paths) {
    std::string fault = LibraryDriveFault(path);
    if (fault.empty()) continue;
    // Strips leading blanks and closing newlines so that the text fits a list of single lines. For
    // two blanks, "abc" and a newline, first is 2 and the last kept character is at 4, so 4 + 1 -
    // 2 = 3 characters remain.
    const size_t first = fault.find_first_not_of(' ');
    fault = fault.substr(first, fault.find_last_not_of('\n') + 1 - first);
    out->push_back(fault);
  }
}

// Whether a server answers in the rendezvous directory, and then the libraries' drives;
// with none, that they could not be checked.
void CheckServer(std::vector<std::string>* out) {
  const std::string dir = platform::dde::RendezvousDir();
  const char* source = platform::dde::RendezvousSource();
  // Held outside the branch so that the connection lasts until CheckLibraries has used it. Empty
  // means that no server answered, which the end of the function relies on.
  std::unique_ptr<dde_client> server;
  if (!platform::IsDirectory(dir)) {
    out->push_back(Format(text::kCheckNoRendezvous, dir.c_str(), source));
  } else {
    constexpr uint16_t kCheckWindow = 1;
    server = std::make_unique<dde_client>(kCheckWindow, text::kServerService, text::kServerService);
    if (!server->ok_flag || !server->dde_server) {
      out->push_back(Format(text::kCheckNoServer, text::kServerService, dir.c_str(), source));
      // Drops the failed client, so that the test below takes the branch without a server.
      server.reset();
    }
  }
  if (!AnyFileEvent()) return;
  if (server)
    CheckLibraries(*server, out);
  else
    out->push_back(text::kCheckLibrariesNotChecked);
}

}  // namespace

std::vector<std::string> SettingsProblems(bool with_event_time) {
  std::vector<std::string> out;
  std::vector<platform::ProfileEntry> entries;
  // This message stands alone: without the file, the later checks would mostly report settings as
  // unset, which follows from the same cause.
  if (!platform::IsRegularFile(platform::ProfilePath(kSettingsFile)) ||
      !platform::ReadProfileEntries(kSettingsFile, &entries)) {
    out.push_back(Format(text::kCheckNoSettingsFile, platform::WindowsDirectory().c_str(),
                         platform::WindowsDirectoryFromEnvironment()
                             ? text::kWindowsDirectoryFromWindir
                             : text::kWindowsDirectoryDefault));
    return out;
  }
  CheckEntries(entries, &out);
  CheckOwnSections(&out);
  CheckDriveMap(&out);
  if (with_event_time) CheckEventTime(&out);
  CheckDirectory(key::QRDDir, true, &out);
  CheckDirectory(key::BUDir, false, &out);
  // The script directory matters only when both switches are on; BuSCRs alone does not bring it
  // into the check.
  if (ReadSwitch(section::EVENTS, key::BuQRDs) && ReadSwitch(section::EVENTS, key::BuSCRs))
    CheckDirectory(key::SCRDir, false, &out);
  CheckServer(&out);
  return out;
}

// Returns 0 when nothing was found and 1 otherwise, so a calling script can test the result
// without reading the text.
int CheckSettingsCommand() {
  const std::vector<std::string> problems = SettingsProblems();
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  // Standard output may be buffered while standard error is not; without the flush the summary
  // could come out ahead of the problems when both go to one place.
  std::fflush(stdout);
  const std::string file = platform::ProfilePath(kSettingsFile);
  if (problems.empty())
    std::fprintf(stderr, text::kCheckNone, file.c_str());
  else if (problems.size() == 1)
    std::fprintf(stderr, text::kCheckFoundOne, file.c_str());
  else
    std::fprintf(stderr, text::kCheckFound, file.c_str(), static_cast<unsigned>(problems.size()));
  return problems.empty() ? 0 : 1;
}

}  // namespace morvek
