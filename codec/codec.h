#pragma once
// The .qrz backup format: the length of the original file (4 bytes, least significant
// first) followed by an LZSS code stream (4,096-byte ring, matches of 3 to 60 bytes)
// whose literals and lengths use one adaptive Huffman tree and whose positions use a
// fixed prefix code. The bit stream is the format: older backups must stay readable.
//
// Three forms, each reporting through its result and a CodecObserver (progress, the
// moment to let messages through, a request to stop): the file forms (CompressPath,
// ExpandPath) open the files themselves; the stream forms work on open streams; the
// in-memory forms on bytes. The backups show the progress texts and the failure box on
// top of the file forms (morvek/backup/codec_host.h).
// Each operation has tables of its own: several may run at once on different threads.
// Compression may find its matches on several threads (threads, 1 the serial coder);
// the stream is the same for any number.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace morvek {

// The largest input the 32-bit length field can describe.
constexpr std::uint64_t kQrzMaxLength = 0xFFFFFFFFu;
// The most threads that compression uses by default.
constexpr int kDefaultCodecThreadsMax = 8;

// The number of threads compression uses unless told otherwise: the processors the
// process may run on, at most kDefaultCodecThreadsMax.
int DefaultCodecThreads();

constexpr std::uint64_t kQrzHeaderBytes = 4;

// The expansion limit of a .qrz: the most bytes that file_size bytes of .qrz (header
// included) can expand to. A symbol takes at least 1 bit and a match of at most 60 bytes
// at least 1 + 9 bits, so no stream yields more than 6 bytes per bit of code.
constexpr std::uint64_t QrzMaxExpansion(std::uint64_t file_size) {
  return file_size < kQrzHeaderBytes ? 0 : (file_size - kQrzHeaderBytes) * 48;
}
// Whether a .qrz of file_size bytes can hold the length its header states.
constexpr bool QrzLengthPossible(std::uint64_t stored_length, std::uint64_t file_size) {
  return file_size >= kQrzHeaderBytes && stored_length <= QrzMaxExpansion(file_size);
}

enum class CodecResult {
  kDone,
  kSourceUnopenable,  // the source could not be opened; the target was not touched
  kTargetUnopenable,  // the target could not be created or truncated
  kSourceTooLarge,    // more than 4 GiB - 1 bytes; the target was not touched
  kReadFailed,        // a read error in the source; the target is incomplete
  kWriteFailed,       // a write error in the target (stream level only; see CodecFail)
  kTruncated,         // expanding: the stream is shorter than its header, or its code
                      // ends before the stored length (cut short or damaged)
  kFailed,            // never from this library: the backups' CodecFail showed its box,
                      // and the caller ends the program (status 1)
  kCancelled,         // compressing: the observer (or the host) asked to stop; the target
                      // is incomplete
};

// What a stream-level operation reports while it runs. Both calls are optional.
class CodecObserver {
 public:
  virtual ~CodecObserver() = default;
  // At each progress threshold (every 4,096 bytes consumed when compressing, 8,192
  // produced when expanding): done of total bytes of the original file.
  virtual void OnProgress(std::uint32_t done, std::uint32_t total) {
    (void)done;
    (void)total;
  }
  // Compression only: called between coding steps once a few milliseconds have passed
  // since the last call, the moment to let waiting messages through.
  virtual void OnPump() {}
  // Compression only: asked after each OnPump; true stops the coding with Cancelled.
  virtual bool Cancelled() { return false; }
};

// Compresses the file at source_path (a regular file) into target_path (created or
// truncated; never a FIFO or socket). The caller picks target_path, so a backup can be
// written under a temporary name and renamed once this returns Done. Returns Done,
// SourceUnopenable, SourceTooLarge (the target not touched), TargetUnopenable,
// ReadFailed, WriteFailed (writing, flushing or closing the target) or Cancelled.
CodecResult CompressPath(std::string_view source_path, std::string_view target_path,
                         CodecObserver* observer = nullptr, int threads = 1);
// Expands the .qrz at source_path into target_path (created or truncated), writing
// exactly the stored number of bytes. Returns what ExpandStream returns, SourceUnopenable
// or TargetUnopenable; *header_failed tells a read error in the 4-byte header apart.
// Truncated leaves a part in the target (the caller removes it).
CodecResult ExpandPath(std::string_view source_path, std::string_view target_path,
                       CodecObserver* observer = nullptr, bool* header_failed = nullptr);

// in must be seekable (its length is written first). Returns Done, SourceTooLarge
// (nothing written), ReadFailed or WriteFailed. The streams stay open.
CodecResult CompressStream(std::FILE* in, std::FILE* out, CodecObserver* observer = nullptr,
                           int threads = 1);
// Reads a .qrz from in (its current position) and writes exactly the stored length to out.
// Returns Done, ReadFailed (the header could not be read because of a stream error),
// Truncated (the stream ends before the stored length; out holds a part) or WriteFailed.
CodecResult ExpandStream(std::FILE* in, std::FILE* out, CodecObserver* observer = nullptr);

// In memory. data must be at most kQrzMaxLength bytes.
std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> data, int threads = 1);
// Expands at most max_length bytes (the stored length, capped): a damaged header cannot
// make it allocate more than the caller allows. A stream that ends too soon gives the
// whole blocks decoded before its end, and Truncated in *result.
std::vector<std::uint8_t> ExpandBytes(std::span<const std::uint8_t> qrz,
                                      std::uint32_t max_length = 0xFFFFFFFFu,
                                      CodecResult* result = nullptr);

}  // namespace morvek
