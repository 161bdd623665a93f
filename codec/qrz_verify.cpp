/*
 * Runs a .qrz through the decoder between two classes that hash: the source hashes and counts the
 * compressed bytes as the decoder pulls them, the sink does the same with the expanded bytes and
 * drops them. ExamineQrz gathers both results into the facts, and VerifyQrz holds those against
 * the source, length before content. The input left after decoding must be drained before its
 * digest is taken, since taking a digest ends the hash.
 */
#include "codec/qrz_verify.h"

#include <cstdio>
#include <memory>

#include "codec/codec_engine.h"
#include "codec/sha256.h"

namespace morvek {

namespace {

// The .qrz as the decoder reads it, hashed and counted on the way.
class HashingSource : public qrz::Source {
 public:
  explicit HashingSource(std::FILE* file) : file_(file) {}
  std::size_t Read(std::uint8_t* data, std::size_t size) override {
    std::size_t n = std::fread(data, 1, size, file_);
    hash_.Update(data, n);
    count_ += n;
    return n;
  }
  // A Read of 0 bytes can mean the end or an error; only this tells them apart.
  bool Failed() const override { return std::ferror(file_) != 0; }
  // Reads what the decoder left (bytes after the code stream) into the hash.
  bool Drain() {
    std::uint8_t block[qrz::kBlock];
    while (Read(block, sizeof block) > 0) {
    }
    return !Failed();
  }
  Sha256& hash() { return hash_; }
  std::uint64_t count() const { return count_; }

 private:
  std::FILE* file_;
  Sha256 hash_;
  std::uint64_t count_ = 0;
};

class HashingSink : public qrz::Sink {
 public:
  bool Write(const std::uint8_t* data, std::size_t size) override {
    hash_.Update(data, size);
    count_ += size;
    return true;
  }
  Sha256& hash() { return hash_; }
  std::uint64_t count() const { return count_; }

 private:
  Sha256 hash_;
  std::uint64_t count_ = 0;
};

struct FileCloser {
  // unique_ptr calls this for a non-null pointer only, so a failed fopen never reaches fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ExamineQrz(const std::string& host_path, std::uint32_t length_cap, QrzFacts* facts) {
  *facts = QrzFacts();
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(host_path.c_str(), "rb"));
  if (!in) return false;
  std::uint8_t header[4] = {0, 0, 0, 0};
  std::size_t got = std::fread(header, 1, sizeof header, in.get());
  // Back to the start, so that the header goes through the source too and is part of the hash and
  // the count.
  if (std::ferror(in.get()) || std::fseek(in.get(), 0, SEEK_SET) != 0) return false;
  // Little-endian: 10 27 00 00 gives 0x2710 = 10,000. A file under 4 bytes keeps a stored length
  // of 0.
  if (got == sizeof header)
    facts->stored_length = static_cast<std::uint32_t>(header[0]) | header[1] << 8 |
                           header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;

  auto source = std::make_unique<HashingSource>(in.get());
  HashingSink sink;
  // A stream cut short still tells its hashes; its expansion is then shorter than stated.
  CodecResult result = qrz::Decode(*source, sink, nullptr, length_cap);
  if (result != CodecResult::kDone && result != CodecResult::kTruncated) return false;
  if (!source->Drain()) return false;
  facts->size = source->count();
  facts->sha256 = source->hash().HexDigest();
  facts->expanded = sink.count();
  facts->expansion_sha256 = sink.hash().HexDigest();
  return !facts->sha256.empty() && !facts->expansion_sha256.empty();
}

// For a source of 1,000 bytes the cap is 1,001, so a longer stream shows up as 1,001 expanded
// bytes. The cap saturates because 0xFFFFFFFF + 1 would be cut to 0 in 32 bits.
QrzCheck VerifyQrz(const std::string& host_path, std::uint64_t source_size,
                   const std::string& source_sha256, QrzFacts* facts) {
  // One byte past the source's length is enough to tell a longer expansion.
  std::uint32_t cap = source_size >= 0xFFFFFFFFu ? 0xFFFFFFFFu
                                                 : static_cast<std::uint32_t>(source_size + 1);
  if (!ExamineQrz(host_path, cap, facts)) return QrzCheck::kUnreadable;
  if (facts->stored_length != source_size || facts->expanded != source_size)
    return QrzCheck::kWrongLength;
  // Compared as text: the digest made here is in lower case, so one given in upper case would
  // count as different.
  if (!source_sha256.empty() && facts->expansion_sha256 != source_sha256)
    return QrzCheck::kWrongContent;
  return QrzCheck::kSound;
}

const char* QrzCheckText(QrzCheck check) {
  switch (check) {
    case QrzCheck::kSound: return "sound";
    case QrzCheck::kUnreadable: return "cannot be read";
    case QrzCheck::kWrongLength: return "does not expand to its source's length";
    case QrzCheck::kWrongContent: return "does not expand to its source's bytes";
  }
  return "";
}

}  // namespace morvek
