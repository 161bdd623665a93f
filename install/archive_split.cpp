/*
 * Checks that the archive holds enough bytes from its current offset, then copies the members out
 * one after another. The descriptor's own offset is the only record of where the next member
 * starts, so each copy must consume exactly its member's length. The first failure ends the run
 * and is returned with the target's path.
 */
#include "install/archive_split.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/unique_fd.h"

namespace install {

namespace {

mode_t Umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

ssize_t ReadSome(int fd, char* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Copies one member into a new temporary file beside the target, then commits it.
SplitStatus CopyMember(int instdat, const ArchiveMember& member, const std::string& target) {
  std::string host = platform::HostPath(target);
  if (host.empty()) return SplitStatus::kTargetCreate;
  // In the target's own directory, so that the rename stays within one file system. mkstemp fills
  // in the X's in place, and the commit and unlink below use that final name.
  std::string temp = host + ".XXXXXX";
  platform::UniqueFd trnsdat(mkstemp(temp.data()));
  if (!trnsdat.valid()) return SplitStatus::kTargetCreate;
  // mkstemp creates the file with mode 0600, so the usual mode is set here: under umask 022, 0755
  // for an executable and 0644 otherwise.
  fchmod(trnsdat.get(), (member.executable ? 0777 : 0666) & ~Umask());

  SplitStatus status = SplitStatus::kOk;
  char movit[kPieceSize];
  uint32_t cntl = 0;
  while (cntl < member.length) {
    // Never asks past the member's end, which would eat into the next one: 1,200 bytes are asked
    // for as 510, 510 and 180. A short read only adds a pass.
    size_t gotit2 = member.length - cntl < kPieceSize ? member.length - cntl : kPieceSize;
    ssize_t gotit = ReadSome(instdat, movit, gotit2);
    if (gotit < 0) {
      status = SplitStatus::kArchiveRead;
      break;
    }
    if (gotit == 0) {  // the archive ended after all (it shrank while we read)
      status = SplitStatus::kArchiveShort;
      break;
    }
    if (!platform::WriteAll(trnsdat.get(), movit, static_cast<size_t>(gotit))) {
      status = SplitStatus::kTargetWrite;
      break;
    }
    cntl += static_cast<uint32_t>(gotit);
  }
  // Closed before the commit, because a write error may surface only at close; an earlier error
  // keeps its own status.
  if (!trnsdat.Close() && status == SplitStatus::kOk) status = SplitStatus::kTargetWrite;
  if (status == SplitStatus::kOk && !platform::CommitFile(temp, host))
    status = SplitStatus::kTargetWrite;
  if (status != SplitStatus::kOk) unlink(temp.c_str());
  return status;
}

}  // namespace

uint64_t ArchiveLength(std::span<const ArchiveMember> members) {
  // Summed in 64 bits, since several 32-bit lengths together can exceed 32.
  uint64_t total = 0;
  for (const ArchiveMember& m : members) total += m.length;
  return total;
}

SplitResult SplitArchive(int archive_fd, std::span<const ArchiveMember> members,
                         std::string_view target_dir,
                         const std::function<void(const std::string& path)>& on_file) {
  struct stat st;
  if (fstat(archive_fd, &st) != 0 || !S_ISREG(st.st_mode)) return {SplitStatus::kArchiveRead, {}};
  off_t at = lseek(archive_fd, 0, SEEK_CUR);
  if (at < 0) return {SplitStatus::kArchiveRead, {}};
  // The offset is compared first: a negative difference would turn into a huge unsigned number and
  // pass.
  if (at > st.st_size || static_cast<uint64_t>(st.st_size - at) < ArchiveLength(members))
    return {SplitStatus::kArchiveShort, {}};

  for (const ArchiveMember& member : members) {
    std::string trnsfile = std::string(target_dir) + "\\" + std::string(member.file_name);
    if (on_file) on_file(trnsfile);
    SplitStatus status = CopyMember(archive_fd, member, trnsfile);
    if (status != SplitStatus::kOk) return {status, trnsfile};
  }
  return {};
}

}  // namespace install
