#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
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

// Resolves links and relative parts, so that different spellings of one directory hash to the same
// lock name.
std::string AbsoluteDirectory(const std::string& dir) {
  char resolved[PATH_MAX];
  if (realpath(dir.c_str(), resolved)) return resolved;
  return dir;  // not made yet: its name as given
}

pid_t ReadHolder(int fd) {
  char text[32] = {};
  // Reads at most 31 bytes, so the zeroed array stays terminated. An empty file, as between
  // locking and writing the id, gives 0.
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = std::strtol(text, nullptr, 10);
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// The Windows directory's name as an abstract socket of this user, bound while held: no
// file stands for it, so nothing can be removed to free it, and it goes when the holder
// ends. Its descriptor when bound, -1 when another process has it (*held; *holder its
// process id) or sockets cannot be had (the lock file alone guards then).
int BindDirectoryName(const std::string& windows_dir, bool* held, pid_t* holder) {
  *held = false;
  char name[64];
  const int length =
      std::snprintf(name, sizeof name, "morvek-%u-%016llx", static_cast<unsigned>(::getuid()),
                    static_cast<unsigned long long>(NameHash(AbsoluteDirectory(windows_dir))));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name, static_cast<size_t>(length));  // sun_path[0] 0: abstract
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  const auto* as_address = reinterpret_cast<const sockaddr*>(&address);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, as_address, size) == 0 && ::listen(fd, SOMAXCONN) == 0) return fd;
  *held = errno == EADDRINUSE;
  ::close(fd);
  if (!*held) return -1;
  // The holder listens: its credentials name it. It accepts nobody, so the probe never
  // waits: a full queue leaves the holder to the lock file's id.
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ucred credentials{};
  socklen_t credentials_size = sizeof credentials;
  if (fd >= 0 && ::connect(fd, as_address, size) == 0 &&
      ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &credentials_size) == 0)
    *holder = credentials.pid;
  if (fd >= 0) ::close(fd);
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
  directory_fd_ = BindDirectoryName(windows_dir, &directory_held, &holder_);
  Result in_windows_dir = Take(windows_dir + "/morvek.lock", directory_held);
  if (in_windows_dir != Result::kFailed) return in_windows_dir;
  std::string dir = lock_dir.empty() ? DefaultDirectory() : lock_dir;
  std::string why;
  if (!PrivateDirectory(dir, &why)) {
    error_ += "; " + dir + ": " + why;
    return Result::kFailed;
  }
  char name[48];
  std::snprintf(name, sizeof name, "/morvek-%016llx.lock",
                static_cast<unsigned long long>(NameHash(AbsoluteDirectory(windows_dir))));
  std::string first_error = error_;
  Result result = Take(dir + name, directory_held);
  if (result == Result::kFailed) error_ = first_error + "; " + error_;
  return result;
}

InstanceLock::Result InstanceLock::Take(const std::string& path, bool directory_held) {
  path_ = path;
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    error_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = path_ + ": not a regular file";
    ::close(fd);
    return Result::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
      ::close(fd);
      return Result::kFailed;
    }
    if (pid_t pid = ReadHolder(fd)) holder_ = pid;
    ::close(fd);
    return Result::kHeld;
  }
  if (directory_held) {  // its lock file was removed; the holder is named by its socket
    ::close(fd);
    return Result::kHeld;
  }
  fd_ = fd;
  error_.clear();
  std::string id = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, id.data(), id.size(), 0) < 0) {
    // The lock holds all the same; a later start just cannot name this process.
  }
  return Result::kAcquired;
}

}  // namespace platform
