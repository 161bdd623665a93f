/*
 * Tries the plain creation first and touches the parent only after that fails.
 */
#include "install/make_dirs.h"

#include <string>

#include "platform/dos_path.h"

namespace install {

DirStatus EnsureDirectory(std::string_view dir) {
  if (platform::IsDirectory(dir)) return DirStatus::kExists;
  if (platform::MakeDirectory(dir)) return DirStatus::kCreated;
  std::string trnsfile(dir);
  size_t cnta = trnsfile.find_last_of("\\/");
  // In c:\vandr the separator is at 2, so c: is tried as parent; in \vandr it is at 0, so nothing
  // more is tried.
  if (cnta == std::string::npos || cnta < 2) return DirStatus::kSkipped;
  platform::MakeDirectory(trnsfile.substr(0, cnta));
  return platform::MakeDirectory(dir) ? DirStatus::kCreated : DirStatus::kFailed;
}

}  // namespace install
