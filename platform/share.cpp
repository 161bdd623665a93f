#include "platform/share.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"

namespace platform {

namespace {

// A whole-file open-file-description lock, without waiting. False on conflict.
bool Lock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int Fail(int fd, int error) {
  if (fd >= 0) close(fd);
  errno = error;
  return -1;
}

}  // namespace

int OpenRegular(const char* host_path, int open_flags, Kinds kinds, int mode) {
  int fd = open(host_path, open_flags | O_NONBLOCK, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return Fail(fd, errno);
  const bool regular = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
  const bool pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  if (kinds == Kinds::kRegularOnly ? !regular : pipe) return Fail(fd, EINVAL);
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) return Fail(fd, errno);
  return fd;
}

int OpenShared(std::string_view path, Access access, Share share, int flags) {
  std::string host = HostPath(path);
  if (host.empty()) return Fail(-1, ENOENT);
  bool writing = access != Access::kRead;
  int mode = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  // Truncation waits until the lock is had: a refused writer must not empty the file.
  int open_flags = mode | O_CLOEXEC | ((flags & kCreate) ? O_CREAT : 0);
  int fd = OpenRegular(host.c_str(), open_flags);
  if (fd < 0) return -1;

  if (writing) {
    // The probe: any share mode held by another opener conflicts with an exclusive lock.
    if (!Lock(fd, F_WRLCK)) return Fail(fd, errno == EAGAIN || errno == EACCES ? EACCES : errno);
    if (share == Share::kDenyNone) {
      Lock(fd, F_UNLCK);
    } else if (share == Share::kDenyWrite) {
      Lock(fd, F_RDLCK);  // downgrade, never fails
    }
    // DenyAll keeps the exclusive lock.
    if ((flags & kTruncate) && ftruncate(fd, 0) != 0) return Fail(fd, errno);
  } else if (share != Share::kDenyNone) {
    // A reader cannot hold an exclusive lock on a read-only descriptor: DenyAll for a
    // reader denies writers only, like DenyWrite.
    if (!Lock(fd, F_RDLCK)) return Fail(fd, errno == EAGAIN || errno == EACCES ? EACCES : errno);
  }
  return fd;
}

void CloseFile(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace platform
