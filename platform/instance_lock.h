#pragma once
// One Morvek per Windows directory, in every mode: the window, --headless, -E, --backup
// and --restore take the same lock, whatever their environment (a cron job without
// XDG_RUNTIME_DIR sees the desktop's window). The lock is an exclusive flock on
// "morvek.lock" in the Windows directory itself; only when that directory cannot hold
// it (read-only, not ours) on "morvek-<16 hex digits of its absolute path>.lock" in a
// directory private to the user ($XDG_RUNTIME_DIR/morvek, else /tmp/morvek-<uid>, mode
// 0700, refused when another user owns it or others can write it). The holder writes
// its process id into the file. The lock goes when the holder ends, also when it is
// killed. The Windows directory's name is held too, as an abstract socket of the user
// (no file), so that removing morvek.lock while it is held does not let a second Morvek in.
#include <sys/types.h>

#include <string>

namespace platform {

class InstanceLock {
 public:
  enum class Result {
    kAcquired,  // this process is the only one; the lock is held until destruction
    kHeld,      // another process holds it (holder() names it when it wrote its id)
    kFailed,    // no private directory or no lock file (error() says why)
  };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock for the Windows directory windows_dir: in it, else in the private
  // directory (DefaultDirectory() when lock_dir is empty).
  Result Acquire(const std::string& windows_dir, const std::string& lock_dir = std::string());

  pid_t holder() const { return holder_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

  // $XDG_RUNTIME_DIR/morvek when XDG_RUNTIME_DIR is set, else /tmp/morvek-<uid>.
  static std::string DefaultDirectory();

 private:
  Result Take(const std::string& path, bool directory_held);

  int fd_ = -1;
  int directory_fd_ = -1;  // the bound socket of the directory's name
  pid_t holder_ = 0;
  std::string path_, error_;
};

}  // namespace platform
