#pragma once
// Directory search, find-first / find-next, with DOS wildcards ("*.qrd", "?") matched
// without regard to case, and DOS attributes: hidden (name begins with a dot, or the
// DOS attribute in the extended attribute user.DOSATTRIB), system (from that attribute),
// read-only (no write permission for us), directory.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum FileAttribute : uint8_t {
  kAttrNormal = 0x00,
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct FindData {
  std::string name;        // the name as stored on disk
  uint8_t attrib = 0;
  int64_t size = 0;
  int64_t write_time = 0;  // calendar time
};

// Matches a DOS wildcard pattern (8.3 rules relaxed: '*' any run, '?' one character)
// without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// One search. First() takes a DOS or host path with a wildcard in its last component
// ("c:\vandr\data\*.qrd") and the attributes wanted besides normal files, as _dos_findfirst:
// attributes 0 ("normal files only") leave out hidden, system and directory entries;
// kAttrHidden | kAttrSystem | kAttrDirectory adds those. Entries come in name order;
// "." and ".." and dangling links are never reported. First() returns false when the
// directory does not exist, cannot be read or holds no match.
class FileFinder {
 public:
  // The entry whose name is exactly the last component of path (a DOS or host path; the
  // directories before it are looked up as HostPath does), when it exists and First with
  // these attributes would report it: one lookup, no directory listing. False otherwise,
  // also when only a name differing in case is there (First finds that one).
  static bool FindExact(std::string_view path, uint8_t attributes, FindData* out);
  // The entry named as the last component of path without regard to case, as the DOS
  // file system names files: the exact name first, else the first in name order that
  // differs only in case. "*" and "?" are characters of the name here, never wildcards.
  static bool FindNamed(std::string_view path, uint8_t attributes, FindData* out);

  bool First(std::string_view pattern, uint8_t attributes, FindData* out);
  bool Next(FindData* out);

 private:
  std::vector<FindData> entries_;
  size_t next_ = 0;
};

}  // namespace platform
