/*
 * Tests the configured data directory by opening its system.qrd for reading, and shows a message
 * box with the tried path if that fails.
 */
#include "morvek/service/check_data_directory.h"

#include <string>

#include "morvek/service/service_texts.h"
#include "morvek/settings/settings.h"
#include "platform/path_join.h"
#include "platform/share.h"

namespace morvek {

void CheckDataDirectory(Host& host) {
  std::string path = ReadSetting(section::SYSTEM, key::QRDDir, Reader::DataCheck);
  path = platform::JoinPath(path, "system.qrd");
  int fd = platform::OpenShared(path, platform::Access::Read, platform::Share::DenyNone);
  if (fd < 0) {
    host.MessageBox(text::kFillInDataDirectory, path,
                    BoxIcon::Information, BoxButtons::Ok);
    return;
  }
  // Opening was the whole test; nothing is read from the file.
  platform::CloseFile(fd);
}

}  // namespace morvek
