/*
 * Opens the archive by its bare name and, if that fails for whatever reason, tries again beside
 * the running executable, which the /proc/self/exe link names. The caller owns the descriptor and
 * must close it.
 */
#include "install/archive_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "install/install_texts.h"

namespace install {

namespace {

int OpenReadOnly(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int OpenArchive() {
  int fd = OpenReadOnly(std::string(kArchiveName));
  if (fd >= 0) return fd;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return -1;
  return OpenReadOnly((self.parent_path() / kArchiveName).string());
}

}  // namespace install
