/*
 * Replaces a file through a temporary one. CreateFresh opens the temporary file, WriteAll fills
 * it, and CommitHostFile syncs it before renaming it over the target; CommitFile only resolves
 * both names with HostPath first. FreeDiskSpace stands apart and reports the room left.
 */
#include "platform/file_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_path.h"
#include "platform/path_join.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

bool SyncPath(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
  return fd.valid() && ::fsync(fd.get()) == 0;
}

}  // namespace

bool CommitFile(std::string_view temp_path, std::string_view target_path) {
  return CommitHostFile(HostPath(temp_path), HostPath(target_path));
}

bool CommitHostFile(const std::string& temp, const std::string& target) {
  if (temp.empty() || target.empty()) return false;
  struct stat own;
  if (::lstat(temp.c_str(), &own) != 0 || !S_ISREG(own.st_mode)) return false;
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on an empty or partial file.
  if (!SyncPath(temp, O_RDONLY | O_NOFOLLOW)) return false;
  struct stat old_target;
  if (::lstat(target.c_str(), &old_target) == 0 && S_ISREG(old_target.st_mode)) {
    // The owner first (only where we may: as root, or to our own groups), as chown may
    // clear the set-id bits that chmod then puts back.
    ::chown(temp.c_str(), old_target.st_uid, old_target.st_gid);
    ::chmod(temp.c_str(), old_target.st_mode & 07777);
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) return false;
  // The rename is durable only once the directory entry is on the disk.
  SyncPath(DirectoryOf(target), O_RDONLY | O_DIRECTORY);
  return true;
}

int CreateFresh(const std::string& host_path) {
  struct stat st;
  if (::lstat(host_path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = EEXIST;
      return -1;
    }
    if (::unlink(host_path.c_str()) != 0) return -1;
  }
  // O_EXCL makes this fail if the name has come back since the lstat and unlink.
  return ::open(host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int64_t FreeDiskSpace(std::string_view directory) {
  std::string dir = HostPath(directory);
  if (dir.empty()) return -1;
  struct statvfs fs;
  if (::statvfs(dir.c_str(), &fs) != 0) return -1;
  // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 give 4096000.
  return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take fewer bytes than asked: of 10000, 4096 taken leaves 5904 for the next
    // round.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace platform
