/*
 * Creates a directory if needed, then checks what is there, so one that already existed passes the
 * same tests as a new one.
 */
#include "platform/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool PrivateDirectory(const std::string& dir, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (dir.empty()) return refuse("no path");
  // Only the last component is made; a missing parent ends here with the system's error.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return refuse(std::string("cannot create: ") + std::strerror(errno));
  struct stat st {};
  // lstat describes a link itself, where stat would describe its target.
  if (::lstat(dir.c_str(), &st) != 0) return refuse(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return refuse("not a directory");
  if (st.st_uid != ::geteuid())
    return refuse("owned by another user (uid " + std::to_string(st.st_uid) + ")");
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("writable by other users (group or others can write it)");
  return true;
}

}  // namespace platform
