/*
 * Tells whether a host path lies on a network file system. FileSystemDriveType climbs to the
 * nearest directory that statfs accepts and judges by its magic number. Since FUSE mounts share
 * one number, that case goes on to MountType, which finds the type name in the mount table, and
 * IsRemoteFileSystemType, which looks the name up in a fixed list.
 */
#include "platform/drive_type.h"

#include <sys/vfs.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace platform {

namespace {

// statfs magic numbers (linux/magic.h and the file systems' own headers).
constexpr uint32_t kNfsMagic = 0x6969;
constexpr uint32_t kSmbMagic = 0x517B;
constexpr uint32_t kCifsMagic = 0xFF534D42;
constexpr uint32_t kSmb2Magic = 0xFE534D42;
constexpr uint32_t kAfsMagic = 0x5346414F;
constexpr uint32_t kKafsMagic = 0x6B414653;
constexpr uint32_t kCephMagic = 0x00C36400;
constexpr uint32_t kCodaMagic = 0x73757245;
constexpr uint32_t kNcpMagic = 0x564C;
constexpr uint32_t kFuseMagic = 0x65735546;

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The first digit stops at 3 so that the value fits a byte. "\040" gives 0, 4 * 8 and 0, which
    // is 32, a blank.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool UnderMountPoint(const std::string& path, const std::string& mount) {
  // The root needs its own case, as the character after its one-byte prefix is normally not a
  // slash. For other mounts that test keeps "/mnt/database" out of "/mnt/data".
  if (mount == "/") return true;
  return path.compare(0, mount.size(), mount) == 0 &&
         (path.size() == mount.size() || path[mount.size()] == '/');
}

// The type name of the file system that holds the path (the mount with the longest
// mount point above it); empty when unknown.
std::string MountType(const std::string& path) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line, best_type;
  size_t best_len = 0;
  bool found = false;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super
    std::string_view fields[5];
    std::string_view rest = line;
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
      size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) {
        ok = false;
        break;
      }
      fields[i] = rest.substr(0, blank);
      rest.remove_prefix(blank + 1);
    }
    // The number of optional fields varies, so the type is found by the lone dash: in "rw shared:1
    // - ext4 /dev/sda1 rw" it is ext4.
    size_t dash = rest.find(" - ");
    if (!ok || dash == std::string_view::npos) continue;
    std::string_view after = rest.substr(dash + 3);
    std::string_view type = after.substr(0, after.find(' '));
    std::string mount = Unescape(fields[4]);
    // On equal length the later line wins, as a mount over the same point hides the earlier one.
    if (UnderMountPoint(path, mount) && (!found || mount.size() >= best_len)) {
      best_len = mount.size();
      best_type = std::string(type);
      found = true;
    }
  }
  return best_type;
}

}  // namespace

bool IsRemoteFileSystemType(std::string_view type) {
  static constexpr std::string_view kRemote[] = {
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "smb2", "ncpfs", "ncp", "afs", "ceph",
      "coda", "glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs",
      "fuse.gcsfuse", "fuse.glusterfs", "fuse.ceph-fuse", "fuse.curlftpfs",
      "fuse.smbnetfs", "fuse.davfs2"};
  for (std::string_view remote : kRemote) {
    if (type == remote) return true;
  }
  return false;
}

DriveType FileSystemDriveType(const std::string& host_path) {
  std::string path = host_path;
  struct statfs fs;
  while (statfs(path.c_str(), &fs) != 0) {
    size_t slash = path.find_last_of('/');
    if (path == "/" || slash == std::string::npos) return DriveType::kNone;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  // f_type can be a signed type, so the cast lets 0xFF534D42 match even when it arrives negative.
  uint32_t magic = static_cast<uint32_t>(fs.f_type);
  switch (magic) {
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case kAfsMagic:
    case kKafsMagic:
    case kCephMagic:
    case kCodaMagic:
    case kNcpMagic: return DriveType::kRemote;
    default:
      break;
  }
  if (magic == kFuseMagic) {
    char resolved[PATH_MAX];
    // The mount table is compared as text, so links are resolved first; if that fails the path is
    // used as it stands.
    std::string real = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (IsRemoteFileSystemType(MountType(real))) return DriveType::kRemote;
  }
  return DriveType::kFixed;
}

}  // namespace platform
