#pragma once
// morvek-manifest.txt: what the backup run knows of each .qrz of a directory (the backup
// directory, and each generation under history/). Plain text:
//
//   # morvek-manifest 1
//   #=<TAB>USERS.QRz<TAB>made<TAB>.qrz size<TAB>USERS.QRD<TAB>source size<TAB>source modified<TAB>source SHA-256
//   <.qrz SHA-256>  USERS.QRz
//
// one "#=" line of details per file, followed by its checksum line, so that
// `sha256sum -c morvek-manifest.txt` in that directory checks the .qrz files (it skips
// lines that begin with '#'). Times are local, "YYYY-MM-DDTHH:MM:SS". A source field is
// "-" when it is not known (a .qrz made before there was a manifest).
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

  // The date of the run that made it, "YYYY-MM-DD".
  std::string MadeDate() const { return made.substr(0, 10); }
  bool SourceKnown() const { return source_sha256 != kUnknownField; }
};

enum class ManifestState {
  Missing,  // no manifest (or no directory)
  Read,
  Damaged,  // lines that are not entries; the entries that could be read are given
};

ManifestState ReadManifest(const std::string& host_path, std::vector<ManifestEntry>* entries);
std::string FormatManifest(const std::vector<ManifestEntry>& entries);
// Replaces the manifest atomically (temporary file, synced, renamed over it).
bool WriteManifest(const std::string& host_path, const std::vector<ManifestEntry>& entries);

// Whether a file name can stand in a manifest line (no tab, line break or backslash).
bool Recordable(std::string_view name);

// The entry of a name whose .qrz SHA-256 is sha256, or, with an empty sha256, the last
// entry of that name. nullptr when there is none.
const ManifestEntry* FindEntry(const std::vector<ManifestEntry>& entries, std::string_view name,
                               std::string_view sha256 = {});

// Local time as "YYYY-MM-DDTHH:MM:SS" (the platform clock's time zone).
std::string LocalStamp(std::int64_t t);

}  // namespace morvek
