/*
 * Converts backup entries and night sets to the manifest text and back. FormatManifest writes a
 * details line and a checksum line for each entry, a night line where the night differs from the
 * date made, and the set lines last. ReadManifest goes through the text once, holding a details
 * line as pending until its checksum line confirms the name. It does not stop at a bad line: it
 * keeps the entries that fit and reports the whole as damaged, so callers can still use what was
 * readable. The remaining functions look things up in the resulting lists or check and make the
 * date texts they hold.
 */
#include "morvek/backup/manifest.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "codec/sha256.h"
#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"

namespace morvek {

namespace {

// All of these begin with '#', which sha256sum -c skips as a comment, so the same file serves both
// as a checksum list and as a record of details.
constexpr std::string_view kHeader = "# morvek-manifest 1";
constexpr std::string_view kDetails = "#=\t";
constexpr std::string_view kNightLine = "#night\t";
constexpr std::string_view kSetLine = "#set\t";

// A name in a checksum line as sha256sum writes it: a backslash doubled (the line then
// begins with one).
std::string Escaped(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The name of a checksum line; false when an escape in it is not one sha256sum writes.
bool Unescaped(std::string_view text, std::string* name) {
  name->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *name += text[i];
      continue;
    }
    // The increment steps to the character after the backslash. A backslash at the very end, or
    // one followed by anything but another backslash, is refused.
    if (++i == text.size() || text[i] != '\\') return false;
    *name += '\\';
  }
  return true;
}

// Empty fields are kept, so "a", tab, tab, "b" gives three fields, and an empty line gives one
// empty field. Callers may therefore read the first field without checking the count.
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.emplace_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool ParseSize(const std::string& text, std::uint64_t* out) {
  // The largest 64-bit number has 20 digits. The digit test shuts out the signs and spaces
  // strtoull would accept, and a 20-digit number that is too large shows up in errno, which has to
  // be cleared beforehand.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *out = v;
  return true;
}

bool IsStamp(const std::string& text) {
  // A 'd' stands for any digit and every other character for itself. Only the shape is checked, so
  // 2024-99-99T99:99:99 passes.
  static const char kShape[] = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  return true;
}

// The "#=" line's fields into entry; false when they are not what a manifest holds.
bool ParseDetails(std::string_view line, ManifestEntry* entry) {
  std::vector<std::string> f = SplitTabs(line.substr(kDetails.size()));
  if (f.size() != 7) return false;
  entry->qrz_name = f[0];
  entry->made = f[1];
  entry->source_name = f[3];
  entry->source_mtime = f[5];
  entry->source_sha256 = f[6];
  if (entry->qrz_name.empty() || !IsStamp(entry->made) || !ParseSize(f[2], &entry->qrz_size))
    return false;
  // An unknown source is marked by its hash field alone. FormatManifest writes the same mark for
  // the size, which ParseSize must not be asked to read.
  if (entry->source_sha256 == kUnknownField) {
    entry->source_size = 0;
    return true;  // the rest of the source's fields do not matter then
  }
  return !entry->source_name.empty() && ParseSize(f[4], &entry->source_size) &&
         IsStamp(entry->source_mtime) && IsHexDigest(entry->source_sha256);
}

}  // namespace

// Checks the shape only: 2024-99-99 passes. Because the width is fixed and the year comes first,
// such texts sort by time.
bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Tabs separate the fields and line breaks the records, and neither is escaped in a details line,
// so a name holding one could not be read back.
bool Recordable(std::string_view name) {
  return !name.empty() && name.find_first_of("\t\r\n") == std::string_view::npos;
}

ManifestState ReadManifest(const std::string& host_path, std::vector<ManifestEntry>* entries,
                           std::vector<NightSet>* sets) {
  entries->clear();
  if (sets) sets->clear();
  std::string text;
  int error = platform::ReadWholeFile(host_path, &text);
  // Only an absent path counts as missing. Any other read error is reported as damage, so that an
  // unreadable manifest is not taken for one that was never written.
  if (error == ENOENT || error == ENOTDIR) return ManifestState::kMissing;
  if (error != 0) return ManifestState::kDamaged;

  // A wrong header marks the manifest as damaged, but the lines after it are still read.
  bool damaged = text.compare(0, kHeader.size(), kHeader) != 0;
  bool pending = false;  // a "#=" line waits for its checksum line
  ManifestEntry entry;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line.substr(0, kDetails.size()) == kDetails) {
      // A second details line before a checksum line means the first entry was never completed; it
      // is dropped and reading goes on with the new one.
      damaged |= pending;
      entry = ManifestEntry();
      pending = ParseDetails(line, &entry);
      damaged |= !pending;
    } else if (line.substr(0, kNightLine.size()) == kNightLine) {
      std::vector<std::string> f = SplitTabs(line.substr(kNightLine.size()));
      // A night line refers to the entry just completed, so it must come after that entry's
      // checksum line and repeat its name.
      bool fits = f.size() == 2 && IsDate(f[1]) && !entries->empty() &&
                  entries->back().qrz_name == f[0];
      if (fits) entries->back().night = f[1];
      damaged |= !fits;
    } else if (line.substr(0, kSetLine.size()) == kSetLine) {
      std::vector<std::string> f = SplitTabs(line.substr(kSetLine.size()));
      if (!IsDate(f[0])) {
        damaged = true;
      } else if (sets) {
        sets->push_back({f[0], std::vector<std::string>(f.begin() + 1, f.end())});
        // A stray tab yields an empty name, which no file could match and which MissingOfNight
        // would report as missing.
        std::erase(sets->back().names, std::string());
      }
    } else if (line.empty() || line[0] == '#') {
      continue;
    } else {
      // "<hex>  <name>", the checksum line of the pending entry ("\<hex>  <escaped>"
      // for a name with a backslash).
      bool escaped = line[0] == '\\';
      if (escaped) line.remove_prefix(1);
      std::string hex(line.substr(0, 64));
      std::string name;
      // The 64 hash characters and two spaces make 66, so a longer line has a name of at least one
      // character. The name must equal the one in the pending details line, which holds it
      // unescaped.
      bool fits = pending && line.size() > 66 && line.substr(64, 2) == "  " &&
                  IsHexDigest(hex) &&
                  (escaped ? Unescaped(line.substr(66), &name) : (name = line.substr(66), true)) &&
                  name == entry.qrz_name;
      if (fits) {
        entry.qrz_sha256 = hex;
        entries->push_back(entry);
      }
      damaged |= !fits;
      pending = false;
    }
  }
  // A text that ends after a details line was cut short.
  damaged |= pending;
  return damaged ? ManifestState::kDamaged : ManifestState::kRead;
}

std::string FormatManifest(const std::vector<ManifestEntry>& entries,
                           const std::vector<NightSet>& sets) {
  std::string out(kHeader);
  out +=
      "\n# One \"#=\" line per backup file (tab-separated: .qrz name, made, .qrz size, source "
      "name, source size, source modified, source SHA-256), then its checksum line: "
      "sha256sum -c morvek-manifest.txt checks the .qrz files.\n";
  for (const ManifestEntry& e : entries) {
    bool known = e.SourceKnown();
    out += kDetails;
    out += e.qrz_name + '\t' + e.made + '\t' + std::to_string(e.qrz_size) + '\t';
    out += (known ? e.source_name : std::string(kUnknownField)) + '\t';
    out += (known ? std::to_string(e.source_size) : std::string(kUnknownField)) + '\t';
    out += (known ? e.source_mtime : std::string(kUnknownField)) + '\t';
    out += e.source_sha256 + '\n';
    // The leading backslash tells the reader, and sha256sum, that the name is escaped. For a name
    // a\b the checksum line starts with a backslash and ends in a\\b.
    const bool escape = e.qrz_name.find('\\') != std::string::npos;
    out += (escape ? "\\" : "") + e.qrz_sha256 + "  " + Escaped(e.qrz_name) + '\n';
    // The night line is left out when it would only repeat the date in the made field. It follows
    // the checksum line because ReadManifest applies it to the last completed entry.
    if (e.Night() != e.MadeDate())
      out += std::string(kNightLine) + e.qrz_name + '\t' + e.night + '\n';
  }
  for (const NightSet& set : sets) {
    out += std::string(kSetLine) + set.night;
    for (const std::string& name : set.names) out += '\t' + name;
    out += '\n';
  }
  return out;
}

bool WriteManifest(const std::string& host_path, const std::vector<ManifestEntry>& entries,
                   const std::vector<NightSet>& sets) {
  return platform::ReplaceWholeFile(host_path, FormatManifest(entries, sets));
}

// The result points into sets, so it is good only while that vector lives and is not changed.
const NightSet* FindSet(const std::vector<NightSet>& sets, std::string_view night) {
  for (const NightSet& set : sets)
    if (set.night == night) return &set;
  return nullptr;
}

std::vector<std::string> MissingOfNight(const std::vector<ManifestEntry>& present,
                                        const std::vector<NightSet>& sets,
                                        std::string_view night, bool* known) {
  std::vector<std::string> missing;
  const NightSet* set = FindSet(sets, night);
  *known = set != nullptr;
  // An empty result has two meanings that known tells apart: no set was recorded for the night, or
  // nothing of the recorded set is missing.
  if (!set) return missing;
  for (const std::string& name : set->names) {
    bool there = false;
    // A file counts only when its entry belongs to this night; the same name from an earlier night
    // is still missing. Names are compared without regard to case.
    for (const ManifestEntry& e : present)
      there |= platform::EqualNoCase(e.qrz_name, name) && e.Night() == night;
    if (!there) missing.push_back(name);
  }
  return missing;
}

const ManifestEntry* FindEntry(const std::vector<ManifestEntry>& entries, std::string_view name,
                               std::string_view sha256) {
  const ManifestEntry* found = nullptr;
  for (const ManifestEntry& e : entries) {
    if (e.qrz_name != name) continue;
    // Without a hash the last entry of the name wins. With one, the first entry that matches both
    // is returned, and null if there is none, even when the name occurs.
    if (sha256.empty()) found = &e;
    else if (e.qrz_sha256 == sha256) return &e;
  }
  return found;
}

std::string LocalStamp(std::int64_t t) {
  std::tm tm = platform::LocalTime(t);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05. The zero padding
  // gives the fixed width that IsStamp and BeforeRestoreName count on.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace morvek
