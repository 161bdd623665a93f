#pragma once
// Buffered byte streams and the bit buffers of the codec. The sources and sinks move data
// in blocks (a FILE* or memory), so the coding loops only touch the buffers.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace morvek::qrz {

constexpr std::size_t kBlock = 1 << 16;

// Where the input comes from.
class Source {
 public:
  virtual ~Source() = default;
  // Fills up to size bytes; returns the number given, 0 at the end or on an error.
  virtual std::size_t Read(std::uint8_t* data, std::size_t size) = 0;
  // True once a read failed for a reason other than the end of the input.
  virtual bool Failed() const = 0;
};

// Where the output goes.
class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all size bytes; false when that failed.
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

class FileSource : public Source {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    return std::fread(data, 1, size, file_);
  }
  bool Failed() const override { return std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    std::size_t n = std::min(size, data_.size());
    if (n > 0) std::memcpy(data, data_.data(), n);
    data_ = data_.subspan(n);
    return n;
  }
  bool Failed() const override { return false; }

 private:
  std::span<const std::uint8_t> data_;
};

class FileSink : public Sink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    return std::fwrite(data, 1, size, file_) == size;
  }

 private:
  std::FILE* file_;
};

class MemorySink : public Sink {
 public:
  explicit MemorySink(std::vector<std::uint8_t>& out) : out_(out) {}
  bool Write(const std::uint8_t* data, std::size_t size) override {
    out_.insert(out_.end(), data, data + size);
    return true;
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads bytes from a source through a block buffer, at most limit bytes in all.
class ByteReader {
 public:
  ByteReader(Source& source, std::uint64_t limit) : source_(source), limit_(limit) {}
  // The next byte, or -1 at the end (of the input or of the limit) or on an error.
  int Get() {
    if (next_ == end_ && !Fill()) return -1;
    return *next_++;
  }
  // Up to size bytes into data; returns how many.
  std::size_t Get(std::uint8_t* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
      if (next_ == end_ && !Fill()) break;
      std::size_t n = std::min(size - got, static_cast<std::size_t>(end_ - next_));
      std::memcpy(data + got, next_, n);
      next_ += n;
      got += n;
    }
    return got;
  }
  bool Failed() const { return source_.Failed(); }

  // Direct access to the buffered bytes, for the bit reader.
  std::size_t Buffered() const { return static_cast<std::size_t>(end_ - next_); }
  const std::uint8_t* Next() const { return next_; }
  void Consume(std::size_t n) { next_ += n; }

 private:
  bool Fill() {
    std::size_t want = limit_ < kBlock ? static_cast<std::size_t>(limit_) : kBlock;
    std::size_t n = want > 0 ? source_.Read(buffer_, want) : 0;
    limit_ -= n;
    next_ = buffer_;
    end_ = buffer_ + n;
    return n > 0;
  }

  Source& source_;
  std::uint64_t limit_;
  std::uint8_t buffer_[kBlock];
  const std::uint8_t* next_ = buffer_;
  const std::uint8_t* end_ = buffer_;
};

// Collects output bytes in a block buffer; after a failed write it drops everything.
class ByteWriter {
 public:
  explicit ByteWriter(Sink& sink) : sink_(sink) {}
  // Room for at least size more bytes at Cursor() (size at most kBlock / 2).
  std::uint8_t* Reserve(std::size_t size) {
    if (kBlock - used_ < size) Flush();
    return buffer_ + used_;
  }
  void Advance(std::size_t size) { used_ += size; }
  void Put(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      if (used_ == kBlock) Flush();
      std::size_t n = std::min(size, kBlock - used_);
      std::memcpy(buffer_ + used_, data, n);
      used_ += n;
      data += n;
      size -= n;
    }
  }
  // Writes what is buffered; false once any write has failed.
  bool Flush() {
    if (used_ > 0 && !failed_) failed_ = !sink_.Write(buffer_, used_);
    used_ = 0;
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  Sink& sink_;
  std::uint8_t buffer_[kBlock];
  std::size_t used_ = 0;
  bool failed_ = false;
};

// PutBits / FlushBits: bit fields written most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(ByteWriter& out) : out_(out) {}
  // Appends the low n bits of bits (n at most 32).
  void Put(int n, std::uint32_t bits) {
    acc_ = (acc_ << n) | bits;
    count_ += n;
    if (count_ >= 32) {
      count_ -= 32;
      std::uint32_t word = static_cast<std::uint32_t>(acc_ >> count_);
      std::uint8_t* p = out_.Reserve(4);
      p[0] = static_cast<std::uint8_t>(word >> 24);
      p[1] = static_cast<std::uint8_t>(word >> 16);
      p[2] = static_cast<std::uint8_t>(word >> 8);
      p[3] = static_cast<std::uint8_t>(word);
      out_.Advance(4);
    }
  }
  // Writes the pending bits, the last byte padded with 0 bits.
  void Flush() {
    while (count_ >= 8) {
      count_ -= 8;
      std::uint8_t b = static_cast<std::uint8_t>(acc_ >> count_);
      out_.Put(&b, 1);
    }
    if (count_ > 0) {
      std::uint8_t b = static_cast<std::uint8_t>(acc_ << (8 - count_));
      out_.Put(&b, 1);
    }
    count_ = 0;
  }

 private:
  ByteWriter& out_;
  std::uint64_t acc_ = 0;
  int count_ = 0;  // pending bits in the low end of acc_, below 32 between calls
};

// ReadBit / ReadByte: bits taken most significant first; past the end of the input the
// stream goes on with 0 bits, and PastEnd() counts those that were taken.
//
// The bound for a valid stream is 0: the decoder peeks up to 32 bits ahead but takes
// exactly the bits of each symbol and position, and the encoder's final flush writes
// every pending bit (only the last byte is padded, with 0 to 7 zero bits). So a stream
// whose symbols take even one bit past its last byte was cut short or is damaged.
class BitReader {
 public:
  explicit BitReader(ByteReader& in) : in_(in) {}
  // The next 32 bits without taking them.
  std::uint32_t Peek32() {
    if (count_ < 32) Refill();
    return static_cast<std::uint32_t>(acc_ >> 32);
  }
  void Skip(int n) {
    acc_ <<= n;
    count_ -= n;
  }
  std::uint32_t Take(int n) {  // 1 to 32 bits
    std::uint32_t v = Peek32() >> (32 - n);
    Skip(n);
    return v;
  }
  // The bits taken that were not in the input (the made-up zeros after its end).
  std::uint64_t PastEnd() const {
    std::uint64_t untaken = count_ > 0 ? static_cast<std::uint64_t>(count_) : 0;
    return made_up_ > untaken ? made_up_ - untaken : 0;
  }

 private:
  void Refill() {
    if (in_.Buffered() >= 8) {
      // Eight bytes at once; as many whole bytes as fit below the valid bits are taken.
      std::uint64_t v;
      std::memcpy(&v, in_.Next(), sizeof v);
      if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
      acc_ |= v >> count_;
      in_.Consume(static_cast<std::size_t>((63 - count_) >> 3));
      count_ |= 56;
      return;
    }
    while (count_ <= 56) {
      int c = in_.Get();
      if (c < 0) {
        // No more input: the missing bits are zeros already; count them as present,
        // and as made up.
        made_up_ += static_cast<std::uint64_t>(64 - count_);
        count_ = 64;
        return;
      }
      acc_ |= static_cast<std::uint64_t>(c) << (56 - count_);
      count_ += 8;
    }
  }

  ByteReader& in_;
  std::uint64_t acc_ = 0;  // the next bits, left-aligned
  int count_ = 0;
  std::uint64_t made_up_ = 0;  // zero bits put in after the end; the last ones in acc_
};

}  // namespace morvek::qrz
