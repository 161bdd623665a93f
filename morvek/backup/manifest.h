#pragma once
// morvek-manifest.txt: what the backup run knows of each .qrz of a directory (the backup
// directory, and each generation under history/). Plain text:
//
//   # morvek-manifest 1
//   #=<TAB>USERS.QRz<TAB>made<TAB>.qrz size<TAB>USERS.QRD<TAB>source size<TAB>source modified<TAB>source SHA-256
//   <.qrz SHA-256>  USERS.QRz
//
//   #night<TAB>USERS.QRz<TAB>2026-12-30
//   #set<TAB>2026-12-30<TAB>MSGS.QRz<TAB>USERS.QRz
//
// one "#=" line of details per file, followed by its checksum line, so that
// `sha256sum -c morvek-manifest.txt` in that directory checks the .qrz files (it skips
// lines that begin with '#'; a name with a backslash is written escaped as it expects).
// Times are local, "YYYY-MM-DDTHH:MM:SS". A source field is "-" when it is not known (a
// .qrz made before there was a manifest).
//
// The night of a .qrz is the date its run started: a "#night" line after its checksum
// line gives it when it is not the date it was made (a run past midnight). A "#set" line
// names every .qrz the backup of that night set out to make: a set of that night is
// complete when each of them is there, of that night. Readers skip "#" lines they do not
// know, so lines of new kinds may follow; a manifest without "#set" lines (from before
// them) reads as before, its sets' completeness not known.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvek {

inline constexpr std::string_view kManifestName = "morvek-manifest.txt";
inline constexpr std::string_view kUnknownField = "-";

struct ManifestEntry {
  std::string qrz_name;
  std::string made;  // when the .qrz was made
  std::uint64_t qrz_size = 0;
  std::string qrz_sha256;
  std::string source_name;
  std::uint64_t source_size = 0;
  std::string source_mtime;
  std::string source_sha256;  // kUnknownField when not known
  std::string night;  // "YYYY-MM-DD"; empty: the date it was made

  // The date of the run that made it, "YYYY-MM-DD".
  std::string MadeDate() const { return made.substr(0, 10); }
  // The night whose set it belongs to.
  std::string Night() const { return night.empty() ? MadeDate() : night; }
  bool SourceKnown() const { return source_sha256 != kUnknownField; }
};

// The .qrz files the backup of one night set out to make.
struct NightSet {
  std::string night;  // "YYYY-MM-DD"
  std::vector<std::string> names;
};

enum class ManifestState {
  kMissing,  // no manifest (or no directory)
  kRead,
  kDamaged,  // lines that are not entries; the entries that could be read are given
};

// sets, when given, receives the "#set" lines.
ManifestState ReadManifest(const std::string& host_path, std::vector<ManifestEntry>* entries,
                           std::vector<NightSet>* sets = nullptr);
std::string FormatManifest(const std::vector<ManifestEntry>& entries,
                           const std::vector<NightSet>& sets = {});
// Replaces the manifest atomically (temporary file, synced, renamed over it).
bool WriteManifest(const std::string& host_path, const std::vector<ManifestEntry>& entries,
                   const std::vector<NightSet>& sets = {});

// True for a date "YYYY-MM-DD".
bool IsDate(std::string_view text);

// Whether a file name can stand in a manifest line (no tab or line break).
bool Recordable(std::string_view name);

// The set of night among sets, or nullptr.
const NightSet* FindSet(const std::vector<NightSet>& sets, std::string_view night);

// The names of the set of night that present (the entries of the files there are) does
// not hold of that night; *known is false when sets has no line for that night.
std::vector<std::string> MissingOfNight(const std::vector<ManifestEntry>& present,
                                        const std::vector<NightSet>& sets,
                                        std::string_view night, bool* known);

// The entry of a name whose .qrz SHA-256 is sha256, or, with an empty sha256, the last
// entry of that name. nullptr when there is none.
const ManifestEntry* FindEntry(const std::vector<ManifestEntry>& entries, std::string_view name,
                               std::string_view sha256 = {});

// Local time as "YYYY-MM-DDTHH:MM:SS" (the platform clock's time zone).
std::string LocalStamp(std::int64_t t);

}  // namespace morvek
