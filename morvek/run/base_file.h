#pragma once
// One database file opened for a scan: read-only, binary, sharing that denies nothing
// (the server keeps it open and writes it), read forward through a buffer of its own.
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

  // A DOS or host path. False when the file cannot be opened.
  bool Open(std::string_view path);
  void Close();
  bool is_open() const { return fd_ >= 0; }

  // Moves to an absolute offset; false for a negative one.
  bool Seek(int64_t offset);
  // Reads exactly n bytes; false (position unchanged) when the file ends before.
  bool Read(void* out, size_t n);
  // Moves n bytes forward; false when that passes the end of the file.
  bool Skip(int64_t n);
  // True when n more bytes lie between the position and the end of the file.
  bool Available(int64_t n);
  int64_t position() const { return pos_; }
  int64_t size() const { return size_; }

 private:
  bool Fill(int64_t offset);

  int fd_ = -1;
  int64_t size_ = 0;
  int64_t pos_ = 0;
  int64_t buf_start_ = 0;
  std::vector<uint8_t> buf_;
  size_t buf_len_ = 0;
};

}  // namespace morvek
