#include "morvek/service/check_data_directory.h"

#include <string>

#include "morvek/service/service_texts.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"
#include "platform/path_join.h"
#include "platform/share.h"

namespace morvek {

void CheckDataDirectory(Host& host) {
  const std::string dir = ReadSetting(section::SYSTEM, key::QRDDir, Reader::kDataCheck);
  // A data directory that is not set is never looked for in the current directory.
  const std::string path =
      DirectorySet(dir) ? platform::JoinPath(dir, "system.qrd") : DirectoryShown(key::QRDDir);
  int fd = DirectorySet(dir)
               ? platform::OpenShared(path, platform::Access::kRead, platform::Share::kDenyNone)
               : -1;
  if (fd < 0) {
    host.MessageBox(text::kFillInDataDirectory, path, BoxIcon::kInformation, BoxButtons::kOk);
    return;
  }
  platform::CloseFile(fd);
}

}  // namespace morvek
