/*
 * Turns DOS-style and host paths into host paths and runs file operations on the result. HostPath
 * takes its starting directory from a drive letter through DriveRoot, from a leading slash, or
 * from the current directory, then matches the remaining components against the disk with
 * ResolveComponent. PathExists, RemoveFile and their like resolve through HostPath first and take
 * an empty result as failure. No directory listing is kept between calls, so a result holds only
 * for the moment it was made.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/ascii.h"
#include "platform/drive_type.h"
#include "platform/profile.h"

namespace platform {

namespace {

constexpr int kRoom = 4096;

// Looks at two characters only, so "c:data" qualifies too; HostPath reads it as "data" under the
// drive's root.
bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

}  // namespace

std::string ResolveComponent(const std::string& dir, std::string_view name) {
  struct stat st;
  std::string exact = Join(dir, name);
  // lstat, not stat, so a link whose target is gone still counts as an exact match.
  if (lstat(exact.c_str(), &st) == 0) return std::string(name);
  DIR* d = opendir(dir.c_str());
  if (!d) return std::string(name);
  std::string best;
  bool found = false;
  while (struct dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // readdir gives no set order, so the smallest match is kept: when "data" is asked for and
    // "Data" and "DATA" exist, "DATA" wins whichever comes first.
    if (EqualNoCase(entry, name) && (!found || entry < best)) {
      best = entry;
      found = true;
    }
  }
  closedir(d);
  return found ? best : std::string(name);
}

std::string DriveRoot(char letter) {
  char upper = AsciiUpper(letter);
  if (upper < 'A' || upper > 'Z') return {};
  std::string key(1, upper);
  std::string value = GetPrivateProfileString("Drives", key, "", kRoom, kWinIni);
  if (value.empty()) value = GetPrivateProfileString("Drives", key + ":", "", kRoom, kWinIni);
  if (!value.empty()) {
    // Even C and Z stay unmapped here, as the defaults below serve only a drive with no value at
    // all.
    if (value.front() != '/') return {};  // only host absolute directories map a drive
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  if (upper == 'C') return WindowsDirectory() + "/drive_c";
  if (upper == 'Z') return "/";
  return {};
}

std::string HostPath(std::string_view path) {
  std::string root;
  std::string_view rest;
  if (HasDriveLetter(path)) {
    root = DriveRoot(path[0]);
    if (root.empty()) return {};
    rest = path.substr(2);
  } else if (!path.empty() && path.front() == '/') {
    root = "/";
    rest = path.substr(1);
  } else if (!path.empty() && path.find('\\') == std::string_view::npos) {
    // A relative host path: against the current directory, as the shell would. A
    // relative DOS path (a backslash in it) has no current drive to go by.
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return {};
    // getcwd gives an absolute path, so the inner call takes the leading-slash branch and goes no
    // deeper.
    return HostPath(std::string(cwd) + "/" + std::string(path));
  } else {
    return {};
  }

  std::vector<std::string_view> parts;
  size_t pos = 0;
  // With "a\..\b" the list goes a, empty, b. An empty rest, or one ending in a separator, yields
  // an empty part, which is dropped.
  while (pos <= rest.size()) {
    size_t sep = rest.find_first_of("/\\", pos);
    if (sep == std::string_view::npos) sep = rest.size();
    std::string_view part = rest.substr(pos, sep - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = sep + 1;
  }

  std::string out = root;
  bool exists = true;  // once a directory is missing, nothing below it can be matched
  for (std::string_view part : parts) {
    // Each name is looked up in the directory resolved so far, so the order matters. If only
    // /srv/data exists, "/srv/DATA/New/X" becomes "/srv/data/New/X": the lstat on New fails and X
    // is taken as written.
    std::string name = exists ? ResolveComponent(out, part) : std::string(part);
    out = Join(out, name);
    struct stat st;
    if (exists && lstat(out.c_str(), &st) != 0) exists = false;
  }
  return out;
}

DriveType GetDriveType(int drive_index) {
  if (drive_index < 0 || drive_index > 25) return DriveType::kNone;
  char letter = static_cast<char>('A' + drive_index);
  std::string root = DriveRoot(letter);
  std::string configured =
      GetPrivateProfileString("DriveTypes", std::string(1, letter), "", 32, kWinIni);
  // The configured type comes before the test for a root, so a drive with no mapping can still
  // report one. Other text falls through to the file system.
  if (EqualNoCase(configured, "removable")) return DriveType::kRemovable;
  if (EqualNoCase(configured, "fixed")) return DriveType::kFixed;
  if (EqualNoCase(configured, "remote")) return DriveType::kRemote;
  if (EqualNoCase(configured, "none")) return DriveType::kNone;
  if (root.empty()) return DriveType::kNone;
  return FileSystemDriveType(root);
}

DriveType PathDriveType(std::string_view path) {
  // Only the letter counts here: a network mount somewhere below the drive's root does not change
  // the answer.
  if (HasDriveLetter(path)) return GetDriveType(AsciiUpper(path[0]) - 'A');
  std::string host = HostPath(path);
  if (host.empty()) return DriveType::kNone;
  return FileSystemDriveType(host);
}

bool PathExists(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

bool IsDirectory(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

bool IsRegularFile(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(std::string_view path) {
  std::string host = HostPath(path);
  return !host.empty() && unlink(host.c_str()) == 0;
}

std::string NamedFile(std::string_view path, bool* several) {
  if (several) *several = false;
  size_t sep = path.find_last_of("\\/");
  if (sep == std::string_view::npos) return {};
  std::string_view name = path.substr(sep + 1);
  // The separator stays in, since "/x" would otherwise leave an empty directory part, which
  // HostPath rejects.
  std::string dir = HostPath(path.substr(0, sep + 1));
  if (dir.empty() || name.empty()) return {};
  // A directory of the name is never the file (unlink would refuse it).
  auto file = [](const std::string& candidate) {
    struct stat st;
    return lstat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? candidate : std::string();
  };
  std::string exact = Join(dir, name);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? std::string() : exact;
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string only;
  int matches = 0;
  while (struct dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    // Only the first match is stored but each one is counted, so "A.TXT" and "a.txt" for "A.txt"
    // give 2 and no result.
    if (entry != "." && entry != ".." && EqualNoCase(entry, name) && ++matches == 1) only = entry;
  }
  closedir(d);
  if (matches > 1 && several) *several = true;
  return matches == 1 ? file(Join(dir, only)) : std::string();
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string host_from = HostPath(from);
  std::string host_to = HostPath(to);
  // rename replaces an existing target, and HostPath matches its case: a target of "NEW.TXT"
  // overwrites "new.txt" when that is the only match.
  return !host_from.empty() && !host_to.empty() &&
         rename(host_from.c_str(), host_to.c_str()) == 0;
}

bool MakeDirectory(std::string_view path) {
  std::string host = HostPath(path);
  return !host.empty() && mkdir(host.c_str(), 0777) == 0;
}

}  // namespace platform
