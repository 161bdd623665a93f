#include "morvek/backup/backup_copy.h"

#include <unistd.h>

#include <cerrno>

#include "morvek/backup/backup_support.h"
#include "platform/file_commit.h"
#include "platform/share.h"

namespace morvek {

CopyResult CopyToTemp(Host& host, std::string_view source, std::string_view temp,
                      std::string_view name) {
  int in = platform::OpenShared(source, platform::Access::Read, platform::Share::DenyNone);
  if (in < 0) return CopyResult::SourceUnreadable;
  int out = platform::OpenShared(temp, platform::Access::ReadWrite, platform::Share::DenyNone,
                                 platform::kCreate | platform::kTruncate);
  if (out < 0) {
    platform::CloseFile(in);
    return CopyResult::TempUnwritable;
  }
  host.ShowStatus(StatusText("reading %s...", name));

  CopyResult result = CopyResult::Copied;
  char piece[1024];
  for (;;) {
    ssize_t n = ::read(in, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = CopyResult::SourceUnreadable;
    if (n <= 0) break;
    host.PumpMessages();
    if (!platform::WriteAll(out, piece, static_cast<size_t>(n))) {
      result = CopyResult::TempUnwritable;
      break;
    }
  }
  platform::CloseFile(in);
  platform::CloseFile(out);
  return result;
}

}  // namespace morvek
