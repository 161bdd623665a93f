/*
 * Serves reads from one buffered window of the file, buf_len_ bytes from buf_start_. View answers
 * from it when the whole range lies inside; otherwise ViewSlow moves the window to the requested
 * offset and refills it.
 */
#include "morvek/run/base_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/share.h"

namespace morvek {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

bool BaseFile::Open(std::string_view path) {
  Close();
  fd_ = platform::OpenShared(path, platform::Access::kRead, platform::Share::kDenyNone);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  buf_.resize(kBufferSize);
  return true;
}

void BaseFile::Close() {
  if (fd_ >= 0) platform::CloseFile(fd_);
  fd_ = -1;
  buf_start_ = 0;
  // An empty window keeps View from serving bytes of the file just closed.
  buf_len_ = 0;
}

size_t BaseFile::ViewSlow(int64_t offset, size_t n, const uint8_t** data) {
  *data = buf_.data();
  buf_start_ = offset;
  buf_len_ = 0;
  if (fd_ < 0 || offset < 0) return 0;
  if (buf_.size() < n) buf_.resize(n);
  // The buffer is refilled from the offset on: what the server wrote since is seen.
  while (buf_len_ < buf_.size()) {
    ssize_t got = pread(fd_, buf_.data() + buf_len_, buf_.size() - buf_len_,
                        static_cast<off_t>(offset + static_cast<int64_t>(buf_len_)));
    if (got < 0 && errno == EINTR) continue;
    // End of file and a read error both stop the fill, so the caller sees either as a short count.
    if (got <= 0) break;
    buf_len_ += static_cast<size_t>(got);
  }
  return std::min(n, buf_len_);
}

}  // namespace morvek
