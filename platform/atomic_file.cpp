/*
 * Reads files whole and replaces them whole. A replacement is written to a temporary file beside
 * the target and takes its name only after writing and closing succeeded, so a failed write leaves
 * the old contents in place. Failures are told through errno, as the return value or beside false.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/file_commit.h"
#include "platform/path_join.h"
#include "platform/unique_fd.h"

namespace platform {

int ReadWholeFile(const std::string& path, std::string* out) {
  out->clear();
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return errno;
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came; try again.
      if (errno == EINTR) continue;
      out->clear();
      return errno;
    }
    if (n == 0) break;
    out->append(buffer, static_cast<size_t>(n));
  }
  return 0;
}

bool MakeDirectories(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  std::string parent = DirectoryOf(dir);
  // Parents come first: for /a/b/c with only /a there, b is made, then c. The recursion stops at a
  // directory that exists or is its own parent.
  if (parent != dir && !MakeDirectories(parent)) return false;
  // EEXIST counts as success because another process may have made it since the stat.
  if (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) return true;
  return false;
}

bool ReplaceWholeFile(const std::string& path, std::string_view data) {
  std::string dir = DirectoryOf(path);
  if (!MakeDirectories(dir)) return false;

  struct stat old_st;
  bool had_old = stat(path.c_str(), &old_st) == 0;

  std::string base = path.substr(path.find_last_of('/') + 1);
  std::string temp;
  UniqueFd fd;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    // For /x/a.txt, process 42 and counter 1 this gives /x/.a.txt.tmp42.1. The same directory
    // matters because a rename can't cross file systems.
    temp = dir + "/." + base + ".tmp" + std::to_string(getpid()) + "." +
           std::to_string(++counter);
    fd.Reset(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // Only a name already taken is worth another attempt.
    if (!fd.valid() && errno != EEXIST) return false;
  }
  if (!fd.valid()) return false;

  // Only a privileged writer can keep another user's ownership; a plain one keeps its own.
  if (had_old && (old_st.st_uid != geteuid() || old_st.st_gid != getegid())) {
    (void)!fchown(fd.get(), old_st.st_uid, old_st.st_gid);
  }
  bool ok = WriteAll(fd.get(), data.data(), data.size());
  // Kept now, since the close and the unlink below may change errno; the first error is the one
  // reported.
  int error = errno;
  if (!fd.Close() && ok) {
    ok = false;
    error = errno;
  }
  // CommitFile flushes the temporary file, gives it the old mode and renames it.
  if (ok && !CommitFile(temp, path)) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace platform
