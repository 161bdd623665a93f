#include "platform/szdd.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/unique_fd.h"

namespace platform {

namespace {

// ".<name>.lztmp" beside the target: hidden, so directory searches for normal files
// never meet a leftover one.
std::string TempBeside(const std::string& target) {
  size_t slash = target.rfind('/');
  return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".lztmp";
}

bool CopyBytes(const std::string& source, const std::string& temp) {
  UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return false;
  UniqueFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!out.valid()) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out.get(), buffer, static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  return out.Close() && ok;
}

// Expands an SZDD source into temp. Returns 1 when expanded to the length its header
// states, 0 when the source is not SZDD, -1 when it is SZDD but damaged or truncated
// (libmspack reports success on a truncated stream and writes a short output).
int Expand(const std::string& source, const std::string& temp) {
  msszdd_decompressor* lz = mspack_create_szdd_decompressor(nullptr);
  if (!lz) return 0;
  int result = 0;
  msszddd_header* header = lz->open(lz, source.c_str());
  if (header) {
    result = -1;
    struct stat st;
    if (lz->extract(lz, header, temp.c_str()) == MSPACK_ERR_OK &&
        ::stat(temp.c_str(), &st) == 0 && st.st_size == header->length)
      result = 1;
    lz->close(lz, header);
  }
  // Without a header (no signature, shorter than the header, unreadable) it is not SZDD.
  mspack_destroy_szdd_decompressor(lz);
  return result;
}

}  // namespace

LzCopyResult LZCopyFile(std::string_view source_path, std::string_view target_path) {
  std::string source = HostPath(source_path);
  std::string target = HostPath(target_path);
  if (source.empty() || target.empty()) return LzCopyResult::kFailed;
  struct stat src;
  if (::stat(source.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) return LzCopyResult::kFailed;

  // Made fresh, never through a link planted at its fixed name.
  std::string temp = TempBeside(target);
  const int fresh = CreateFresh(temp);
  if (fresh < 0) return LzCopyResult::kFailed;
  ::close(fresh);
  int expanded = Expand(source, temp);
  LzCopyResult result = LzCopyResult::kExpanded;
  if (expanded <= 0) {
    result = expanded == 0 ? LzCopyResult::kCopied : LzCopyResult::kDamagedCopied;
    if (!CopyBytes(source, temp)) {
      ::unlink(temp.c_str());
      return LzCopyResult::kFailed;
    }
  }
  if (!CommitFile(temp, target)) {
    ::unlink(temp.c_str());
    return LzCopyResult::kFailed;
  }
  // The mirror takes the source's permission bits, not those of the copy it replaced.
  ::chmod(target.c_str(), src.st_mode & 0777);
  return result;
}

}  // namespace platform
