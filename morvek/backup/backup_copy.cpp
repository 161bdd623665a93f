/*
 * Copies a source file through two buffered streams into a fresh temporary file, or only hashes it
 * when no temporary name is given. The first failure decides the result. A temporary file left by
 * a failed copy is not removed here; that is up to the caller.
 */
#include "morvek/backup/backup_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "codec/sha256.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/share.h"

namespace morvek {

namespace {

// Large stream buffers keep the 1,024-byte pieces from costing a system call each.
constexpr size_t kStreamBuffer = 1 << 16;

// Takes over fd: it is closed here on failure, and by the stream's fclose otherwise.
std::FILE* Stream(int fd, const char* mode) {
  std::FILE* f = fdopen(fd, mode);
  if (!f) {
    platform::CloseFile(fd);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOFBF, kStreamBuffer);
  return f;
}

}  // namespace

CopyResult CopyToTemp(Host& host, std::string_view source, std::string_view temp,
                      std::string_view name, SourceFacts* facts, bool shown) {
  // Deny none takes no lock: the plain open of the name as listed.
  int in_fd = platform::OpenRegular(std::string(source).c_str(), O_RDONLY | O_CLOEXEC);
  if (in_fd < 0) return CopyResult::kSourceUnreadable;
  std::FILE* in = Stream(in_fd, "rb");
  if (!in) return CopyResult::kSourceUnreadable;
  std::FILE* out = nullptr;
  if (!temp.empty()) {
    int out_fd = platform::CreateFresh(platform::HostPath(temp));
    out = out_fd < 0 ? nullptr : Stream(out_fd, "wb");
    if (!out) {
      // Saved before fclose, which may change errno.
      const int error = errno;
      std::fclose(in);
      return out_fd < 0 && error == EEXIST ? CopyResult::kTempTaken : CopyResult::kTempUnwritable;
    }
  }
  if (shown) host.ShowStatus(StatusText(text::kStatusReading, name));
  Sha256 hash;
  std::uint64_t copied = 0;
  if (facts) {
    struct stat st;
    // Read before the first piece, so a write during the copy can show as a later time than the
    // one recorded.
    facts->mtime = ::fstat(in_fd, &st) == 0 ? st.st_mtime : 0;
  }

  CopyResult result = CopyResult::kCopied;
  char piece[1024];
  for (;;) {
    size_t n = std::fread(piece, 1, sizeof piece, in);
    if (n == 0) {
      // fread gives 0 at the end and on an error alike; only ferror tells them apart.
      if (std::ferror(in)) result = CopyResult::kSourceUnreadable;
      break;
    }
    if (facts) {
      hash.Update(piece, n);
      copied += n;
    }
    host.PumpMessages();
    if (out && std::fwrite(piece, 1, n, out) != n) {
      result = CopyResult::kTempUnwritable;
      break;
    }
  }
  std::fclose(in);
  if (facts) {
    facts->size = copied;
    facts->sha256 = hash.HexDigest();
    if (facts->sha256.empty() && result == CopyResult::kCopied)
      result = CopyResult::kSourceUnreadable;
  }
  // Up to 64 KB may still wait in the buffer, so a full disk may show only here.
  if (out && std::fclose(out) != 0 && result == CopyResult::kCopied)
    result = CopyResult::kTempUnwritable;
  return result;
}

}  // namespace morvek
