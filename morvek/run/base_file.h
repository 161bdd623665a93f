#pragma once
// One database file opened for a scan: read-only, binary, sharing that denies nothing
// (the server keeps it open and writes it), read through a buffer of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvek {

class BaseFile {
 public:
  BaseFile() = default;
  ~BaseFile() { Close(); }
  BaseFile(const BaseFile&) = delete;
  BaseFile& operator=(const BaseFile&) = delete;

  // A DOS or host path. False when the file cannot be opened or is no regular file.
  bool Open(std::string_view path);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // Makes up to n bytes from `offset` on readable at *data and returns how many there
  // are: fewer than n only where the file ends. *data stays valid until the next call.
  size_t View(int64_t offset, size_t n, const uint8_t** data) {
    if (offset >= buf_start_ && offset + static_cast<int64_t>(n) <= buf_start_ + static_cast<int64_t>(buf_len_)) {
      *data = buf_.data() + (offset - buf_start_);
      return n;
    }
    return ViewSlow(offset, n, data);
  }

 private:
  size_t ViewSlow(int64_t offset, size_t n, const uint8_t** data);

  int fd_ = -1;
  int64_t buf_start_ = 0;
  std::vector<uint8_t> buf_;
  size_t buf_len_ = 0;
};

}  // namespace morvek
