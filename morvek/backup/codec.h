#pragma once
// The .qrz backup format: the length of the original file (4 bytes, least significant
// first) followed by an LZSS code stream (4,096-byte ring, matches of 3 to 60 bytes)
// whose literals and lengths use one adaptive Huffman tree and whose positions use a
// fixed prefix code. The bit stream is the format: older backups must stay readable.
//
// Two levels:
// - CompressFile / DecompressFile, for the backup runs and the restore: they open the
//   files themselves, show the progress texts through the Host, let messages through
//   while compressing, and report a write failure through CodecFail (result Failed: the program ends with 1).
// - CompressStream / ExpandStream and the in-memory forms, for the qrz tool and tests:
//   no Host, every failure is a result.
// Each operation has tables of its own: several may run at once on different threads.
// Compression may find its matches on several threads (threads, 1 the serial coder);
// the stream is the same for any number.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "morvek/host/host.h"

namespace morvek {

// The total printed after "of" in the progress texts, whatever the number of files.
constexpr int kCodecFileTotal = 36;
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
  Done,
  SourceUnopenable,  // the source could not be opened; the target was not touched
  TargetUnopenable,  // the target could not be created or truncated
  SourceTooLarge,    // more than 4 GiB - 1 bytes; the target was not touched
  ReadFailed,        // a read error in the source; the target is incomplete
  WriteFailed,       // a write error in the target (stream level only; see CodecFail)
  Truncated,         // expanding: the stream is shorter than its header, or its code
                     // ends before the stored length (cut short or damaged)
  Failed,            // CodecFail showed its box: the caller ends the program (status 1)
  Cancelled,         // compressing: the observer (or the host) asked to stop; the target
                     // is incomplete
};

// Compresses the file at source_path into target_path (created or truncated). The caller
// picks target_path, so a backup can be written under a temporary name and renamed once
// this returns Done. display_name and file_number (from 1) go into the progress text
// "Compressing %s - %ld%%\r(%i of %i files)"; "Compressed %s - 100%%" ends a non-empty
// file. A write failure calls CodecFail with "Can't write." and returns Failed.
CodecResult CompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                         std::string_view display_name, int file_number, int threads = 1);

// Expands the .qrz at source_path into target_path (created or truncated), writing exactly
// the stored number of bytes, with "Decompressing %s - %ld%%\r(%i of %i)" and
// "Decompressed %s - 100%%". Dispatches no messages. A stream that ends before the
// stored length returns Truncated (the target then holds a part; the caller removes
// it). A read error in the header calls CodecFail with "Can't read", a write failure
// with "Can't write."; both return Failed.
CodecResult DecompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                           std::string_view display_name, int file_number);

// Shows message in a box titled "Failure" with an OK button and returns Failed: the
// caller stops its work and ends the program with ExitStatus::Failure (EndForFailure).
// The output file is left as far as it was written.
CodecResult CodecFail(Host& host, std::string_view message);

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
