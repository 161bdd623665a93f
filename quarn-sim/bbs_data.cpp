/*
 * Loads a data directory into memory, with the system file first: without it Open fails, while a
 * base that cannot be loaded only adds a warning and leaves the result true. When hold_system is
 * set, the descriptor opened here keeps the deny-write share in force until the destructor closes
 * it.
 */
#include "quarn-sim/bbs_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/share.h"
#include "quarn-sim/le.h"

namespace quarn {

BbsData::BbsData() = default;

BbsData::~BbsData() {
  if (system_fd_ >= 0) platform::CloseFile(system_fd_);
}

std::string BbsNameOf(const std::string& image) {
  // An image that ends at or before the name's offset gives an empty name, so GetText is not asked
  // to start past its end.
  if (image.size() <= kBbsNameOffset) return {};
  return GetText(image, kBbsNameOffset, kBbsNameMax);
}

bool BbsData::Open(const std::string& dir, bool hold_system, std::string* error,
                   std::string* warnings) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "no data directory " + dir;
    return false;
  }
  dir_ = dir;
  std::string system_path = DataFilePath(dir, kSystemFile);
  std::string image;
  if (!ReadDataFile(system_path, &image, error)) {
    *error = "not a BBS data directory (" + *error + ")";
    return false;
  }
  bbs_name_ = BbsNameOf(image);
  if (hold_system) {
    system_fd_ =
        platform::OpenShared(system_path, platform::Access::kRead, platform::Share::kDenyWrite);
    if (system_fd_ < 0) {
      *error = errno == EACCES ? system_path + " is open for writing by another program"
                               : "cannot open " + system_path + ": " + std::strerror(errno);
      return false;
    }
  }
  for (BaseFile& base : bases_) {
    std::string why;
    if (!base.Load(dir, &why)) {
      *warnings += why + " (taken as empty)\n";
      continue;
    }
    // A base that loaded with a fault stays in use with the pages that were read.
    if (!base.fault().empty()) *warnings += base.path() + ": " + base.fault() + "\n";
  }
  return true;
}

}  // namespace quarn
