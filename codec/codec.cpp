/*
 * Adapters between the callers' files, streams and byte vectors and the coder behind qrz::Encode
 * and qrz::Decode. A call wraps its input in a source and its output in a sink, runs the coder
 * once and turns a failed final flush or close of a file into kWriteFailed. Compression has to
 * know the length before coding starts, because the header comes first, so files are measured and
 * rewound; expansion takes the length from the header. Nothing is kept between calls.
 */
#include "codec/codec.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "codec/codec_engine.h"
#include "platform/share.h"

namespace morvek {
namespace {

// Drops fclose's result, so code that must know whether the last bytes arrived releases the
// pointer and closes it itself.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// "rb" on a regular file only, "w+b" on anything but a FIFO or socket (and never through
// a link at that name): a FIFO named like a backup must not block the run.
File Open(std::string_view path, const char* mode) {
  const bool reading = mode[0] == 'r';
  // The copy into std::string supplies the terminating null that a string_view need not have.
  // O_TRUNC is needed because fdopen does not truncate, even with "w+b".
  int fd = reading ? platform::OpenRegular(std::string(path).c_str(), O_RDONLY | O_CLOEXEC)
                   : platform::OpenRegular(std::string(path).c_str(),
                                           O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                                           platform::Kinds::kNoPipes);
  if (fd < 0) return File();
  std::FILE* f = fdopen(fd, mode);
  // A failed fdopen leaves the descriptor open; after a successful one it belongs to the FILE.
  if (f == nullptr) ::close(fd);
  return File(f);
}

// The length of a seekable stream, or -1; the stream is left at its start.
std::int64_t StreamLength(std::FILE* f) {
  if (fseeko(f, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(f);
  if (end < 0 || fseeko(f, 0, SEEK_SET) != 0) return -1;
  return end;
}

}  // namespace

int DefaultCodecThreads() {
  // The processors this process may run on (taskset, CPUAffinity=), else all of them.
  cpu_set_t set;
  int hardware = sched_getaffinity(0, sizeof set, &set) == 0
                     ? CPU_COUNT(&set)
                     : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here; 64
  // processors become 8.
  return std::clamp(hardware, 1, kDefaultCodecThreadsMax);
}

CodecResult CompressPath(std::string_view source_path, std::string_view target_path,
                         CodecObserver* observer, int threads) {
  File in = Open(source_path, "rb");
  if (!in) return CodecResult::kSourceUnopenable;
  std::int64_t length = StreamLength(in.get());
  // Tested before the cast below, which would turn -1 into a huge number and report
  // kSourceTooLarge.
  if (length < 0) return CodecResult::kReadFailed;
  if (static_cast<std::uint64_t>(length) > kQrzMaxLength) return CodecResult::kSourceTooLarge;
  File out = Open(target_path, "w+b");
  if (!out) return CodecResult::kTargetUnopenable;

  qrz::FileSource source(in.get());
  qrz::FileSink sink(out.get());
  CodecResult result =
      qrz::Encode(source, static_cast<std::uint32_t>(length), sink, observer, threads);
  // The result is already a failure, so the target is just closed by its owner. kReadFailed goes
  // on to the flush, where a write error replaces it.
  if (result == CodecResult::kCancelled || result == CodecResult::kWriteFailed) return result;
  // If fflush fails, release is not reached and the owner still closes the file; otherwise release
  // prevents a second close.
  if (std::fflush(out.get()) != 0 || std::fclose(out.release()) != 0) {
    return CodecResult::kWriteFailed;
  }
  return result;
}

CodecResult ExpandPath(std::string_view source_path, std::string_view target_path,
                       CodecObserver* observer, bool* header_failed) {
  // Cleared before the first return, so a failed open is not taken for a header error.
  if (header_failed != nullptr) *header_failed = false;
  File in = Open(source_path, "rb");
  if (!in) return CodecResult::kSourceUnopenable;
  File out = Open(target_path, "w+b");
  if (!out) return CodecResult::kTargetUnopenable;

  qrz::FileSource source(in.get());
  qrz::FileSink sink(out.get());
  CodecResult result = qrz::Decode(source, sink, observer, 0xFFFFFFFFu, header_failed);
  if (header_failed != nullptr && *header_failed) return result;
  if (result == CodecResult::kWriteFailed) return result;
  // kTruncated comes through here too, so the part decoded so far reaches the target.
  if (std::fflush(out.get()) != 0 || std::fclose(out.release()) != 0) {
    return CodecResult::kWriteFailed;
  }
  return result;
}

CodecResult CompressStream(std::FILE* in, std::FILE* out, CodecObserver* observer, int threads) {
  // Also rewinds, so the whole stream is compressed wherever it stood.
  std::int64_t length = StreamLength(in);
  if (length < 0) return CodecResult::kReadFailed;
  if (static_cast<std::uint64_t>(length) > kQrzMaxLength) return CodecResult::kSourceTooLarge;
  qrz::FileSource source(in);
  qrz::FileSink sink(out);
  CodecResult result =
      qrz::Encode(source, static_cast<std::uint32_t>(length), sink, observer, threads);
  // An earlier failure keeps its own code.
  if (result == CodecResult::kDone && std::fflush(out) != 0) return CodecResult::kWriteFailed;
  return result;
}

CodecResult ExpandStream(std::FILE* in, std::FILE* out, CodecObserver* observer) {
  qrz::FileSource source(in);
  qrz::FileSink sink(out);
  CodecResult result = qrz::Decode(source, sink, observer);
  if (result == CodecResult::kDone && std::fflush(out) != 0) return CodecResult::kWriteFailed;
  return result;
}

std::vector<std::uint8_t> CompressBytes(std::span<const std::uint8_t> data, int threads) {
  std::vector<std::uint8_t> out;
  // A starting guess, 516 for 1,000 bytes; the vector can grow past it.
  out.reserve(data.size() / 2 + 16);
  qrz::MemorySource source(data);
  qrz::MemorySink sink(out);
  // The length is narrowed to 32 bits, hence the limit on data.
  qrz::Encode(source, static_cast<std::uint32_t>(data.size()), sink, nullptr, threads);
  return out;
}

std::vector<std::uint8_t> ExpandBytes(std::span<const std::uint8_t> qrz_data,
                                      std::uint32_t max_length, CodecResult* result) {
  std::vector<std::uint8_t> out;
  if (qrz_data.size() >= kQrzHeaderBytes) {
    // Room for the stored length, though never more than the stream can hold: a damaged
    // header cannot claim gigabytes.
    std::uint64_t stored = qrz_data[0] | qrz_data[1] << 8 | qrz_data[2] << 16 |
                           static_cast<std::uint64_t>(qrz_data[3]) << 24;
    // Ten bytes of input hold at most (10 - 4) * 48 = 288 bytes, so a header claiming 4 GiB
    // reserves 288.
    out.reserve(static_cast<std::size_t>(
        std::min({stored, std::uint64_t{max_length}, QrzMaxExpansion(qrz_data.size())})));
  }
  qrz::MemorySource source(qrz_data);
  qrz::MemorySink sink(out);
  // Decode applies max_length itself: a longer original yields its first max_length bytes and
  // still kDone.
  CodecResult r = qrz::Decode(source, sink, nullptr, max_length);
  if (result != nullptr) *result = r;
  return out;
}

}  // namespace morvek
