#include "platform/find_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/dos_path.h"

namespace platform {

namespace {

constexpr uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;

// The DOS attribute byte that file servers keep in user.DOSATTRIB: the blob begins with
// the attribute as a hex text ("0x22"), possibly followed by binary data. 0 when absent.
uint8_t DosAttribute(const std::string& path) {
  char buffer[256];
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer - 1);
  if (n <= 2) return 0;
  buffer[n] = '\0';
  if (buffer[0] != '0' || (buffer[1] != 'x' && buffer[1] != 'X')) return 0;
  return static_cast<uint8_t>(strtoul(buffer + 2, nullptr, 16) & 0xFF);
}

bool MatchFrom(std::string_view p, std::string_view n) {
  // Iterative '*' matching with one backtrack point: linear in practice.
  size_t pi = 0, ni = 0, star = std::string_view::npos, star_n = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || AsciiLower(p[pi]) == AsciiLower(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_n = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++star_n;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Splits a pattern or path into its host directory and last component; false when
// either is empty.
bool SplitLast(std::string_view pattern, std::string* dir, std::string_view* last) {
  size_t sep = pattern.find_last_of("/\\");
  if (sep != std::string_view::npos) {
    // Keep the separator for a root ("c:\*.*", "/x"), so the directory part stays a path.
    *dir = HostPath(pattern.substr(0, sep + 1));
    *last = pattern.substr(sep + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    *dir = HostPath(pattern.substr(0, 2));
    *last = pattern.substr(2);
  }
  return !dir->empty() && !last->empty();
}

// The entry name in host directory dir as First reports it; false when it is no entry
// (or a dangling link) or is not wanted under attributes.
bool Entry(const std::string& dir, std::string_view name, uint8_t attributes, FindData* out) {
  std::string full = dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
  struct stat st;
  if (stat(full.c_str(), &st) != 0) return false;  // a dangling link is no file
  uint8_t dos = DosAttribute(full);
  uint8_t attrib = dos & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  if (name.front() == '.') attrib |= kAttrHidden;
  if (S_ISDIR(st.st_mode)) {
    attrib |= kAttrDirectory;
  } else if ((st.st_mode & 0222) == 0 || access(full.c_str(), W_OK) != 0) {
    attrib |= kAttrReadOnly;
  }
  // As _dos_findfirst: hidden, system and directory entries only when asked for.
  if ((attrib & kSpecial & ~attributes) != 0) return false;
  out->name = std::string(name);
  out->attrib = attrib;
  out->size = static_cast<int64_t>(st.st_size);
  out->write_time = static_cast<int64_t>(st.st_mtime);
  return true;
}

}  // namespace

bool FileFinder::FindExact(std::string_view path, uint8_t attributes, FindData* out) {
  std::string dir;
  std::string_view name;
  if (!SplitLast(path, &dir, &name) || name == "." || name == "..") return false;
  return Entry(dir, name, attributes, out);
}

bool FileFinder::FindNamed(std::string_view path, uint8_t attributes, FindData* out) {
  if (FindExact(path, attributes, out)) return true;
  std::string dir;
  std::string_view name;
  if (!SplitLast(path, &dir, &name) || name == "." || name == "..") return false;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d))
    if (EqualNoCase(e->d_name, name)) names.emplace_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& candidate : names)
    if (Entry(dir, candidate, attributes, out)) return true;
  return false;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // "*.*" is every name on the old platform, also one without a dot.
  if (pattern == "*.*") return true;
  return MatchFrom(pattern, name);
}

bool FileFinder::First(std::string_view pattern, uint8_t attributes, FindData* out) {
  entries_.clear();
  next_ = 0;
  std::string dir;
  std::string_view wildcard;
  if (!SplitLast(pattern, &dir, &wildcard)) return false;

  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (struct dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == ".." || !WildcardMatch(wildcard, name)) continue;
    FindData data;
    if (Entry(dir, name, attributes, &data)) entries_.push_back(std::move(data));
  }
  closedir(d);
  std::sort(entries_.begin(), entries_.end(),
            [](const FindData& a, const FindData& b) { return a.name < b.name; });
  return Next(out);
}

bool FileFinder::Next(FindData* out) {
  if (next_ >= entries_.size()) return false;
  *out = entries_[next_++];
  return true;
}

}  // namespace platform
