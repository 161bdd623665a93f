#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/private_directory.h"

namespace platform {

namespace {

// FNV-1a, 64 bits: a name per directory, not a secret.
uint64_t NameHash(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string AbsoluteDirectory(const std::string& dir) {
  char resolved[PATH_MAX];
  if (realpath(dir.c_str(), resolved)) return resolved;
  return dir;  // not made yet: its name as given
}

pid_t ReadHolder(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = std::strtol(text, nullptr, 10);
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// The directory's own lock: its descriptor when taken, -1 when another process holds it
// (*held) or the directory cannot be locked (a file system without flock on directories:
// the lock file alone guards then).
int LockDirectory(const std::string& dir, bool* held) {
  *held = false;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  *held = errno == EWOULDBLOCK;
  ::close(fd);
  return -1;
}

}  // namespace

std::string InstanceLock::DefaultDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/morvek";
  return "/tmp/morvek-" + std::to_string(::getuid());
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) {
    (void)!::ftruncate(fd_, 0);  // a reader between our end and the next holder sees no stale id
    ::close(fd_);
  }
  if (directory_fd_ >= 0) ::close(directory_fd_);
}

InstanceLock::Result InstanceLock::Acquire(const std::string& windows_dir,
                                           const std::string& lock_dir) {
  MakeDirectories(windows_dir);  // made on the first start, as the first write would
  bool directory_held = false;
  directory_fd_ = LockDirectory(windows_dir, &directory_held);
  Result in_windows_dir = Take(windows_dir + "/morvek.lock", directory_held);
  if (in_windows_dir != Result::Failed) return in_windows_dir;
  std::string dir = lock_dir.empty() ? DefaultDirectory() : lock_dir;
  std::string why;
  if (!PrivateDirectory(dir, &why)) {
    error_ += "; " + dir + ": " + why;
    return Result::Failed;
  }
  char name[48];
  std::snprintf(name, sizeof name, "/morvek-%016llx.lock",
                static_cast<unsigned long long>(NameHash(AbsoluteDirectory(windows_dir))));
  std::string first_error = error_;
  Result result = Take(dir + name, directory_held);
  if (result == Result::Failed) error_ = first_error + "; " + error_;
  return result;
}

InstanceLock::Result InstanceLock::Take(const std::string& path, bool directory_held) {
  path_ = path;
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    error_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return Result::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = path_ + ": not a regular file";
    ::close(fd);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
      ::close(fd);
      return Result::Failed;
    }
    holder_ = ReadHolder(fd);
    ::close(fd);
    return Result::Held;
  }
  if (directory_held) {  // its lock file was removed: the holder cannot be named
    ::close(fd);
    return Result::Held;
  }
  fd_ = fd;
  error_.clear();
  std::string id = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, id.data(), id.size(), 0) < 0) {
    // The lock holds all the same; a later start just cannot name this process.
  }
  return Result::Acquired;
}

}  // namespace platform
