#include "morvek/run/base_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/share.h"

namespace morvek {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

bool BaseFile::Open(std::string_view path) {
  Close();
  fd_ = platform::OpenShared(path, platform::Access::Read, platform::Share::DenyNone);
  if (fd_ < 0) return false;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  size_ = st.st_size;
  pos_ = 0;
  buf_start_ = 0;
  buf_len_ = 0;
  buf_.resize(kBufferSize);
  return true;
}

void BaseFile::Close() {
  if (fd_ >= 0) platform::CloseFile(fd_);
  fd_ = -1;
  buf_len_ = 0;
}

bool BaseFile::Seek(int64_t offset) {
  if (offset < 0) return false;
  pos_ = offset;
  return true;
}

bool BaseFile::Available(int64_t n) {
  if (n < 0) return false;
  if (pos_ + n <= size_) return true;
  // The server may have grown the file since it was opened.
  struct stat st;
  if (fd_ >= 0 && fstat(fd_, &st) == 0) size_ = st.st_size;
  return pos_ + n <= size_;
}

bool BaseFile::Skip(int64_t n) {
  if (!Available(n)) return false;
  pos_ += n;
  return true;
}

bool BaseFile::Fill(int64_t offset) {
  buf_start_ = offset;
  buf_len_ = 0;
  while (buf_len_ < buf_.size()) {
    ssize_t got = pread(fd_, buf_.data() + buf_len_, buf_.size() - buf_len_,
                        static_cast<off_t>(offset + static_cast<int64_t>(buf_len_)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    buf_len_ += static_cast<size_t>(got);
  }
  return buf_len_ > 0;
}

bool BaseFile::Read(void* out, size_t n) {
  if (fd_ < 0) return false;
  auto* dst = static_cast<uint8_t*>(out);
  int64_t at = pos_;
  size_t done = 0;
  while (done < n) {
    if (at < buf_start_ || at >= buf_start_ + static_cast<int64_t>(buf_len_)) {
      if (!Fill(at)) return false;
    }
    size_t offset = static_cast<size_t>(at - buf_start_);
    size_t take = std::min(n - done, buf_len_ - offset);
    std::memcpy(dst + done, buf_.data() + offset, take);
    done += take;
    at += static_cast<int64_t>(take);
  }
  pos_ = at;
  return true;
}

}  // namespace morvek
