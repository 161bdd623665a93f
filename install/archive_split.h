#pragma once
// Splitting the install archive: the plain concatenation of its members, no header, read
// strictly in order, each member starting where the previous one ended, in pieces of at
// most 510 bytes. The table of members is a parameter (the installer passes the lengths
// generated from its own build).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace install {

struct ArchiveMember {
  std::string_view file_name;  // installed as <dir>\<file_name>
  uint32_t length;
  bool executable;             // gets execute permission
};

inline constexpr size_t kPieceSize = 510;

enum class SplitStatus {
  kOk,
  kArchiveShort,  // the archive holds fewer bytes than the table
  kArchiveRead,   // reading the archive failed
  kTargetCreate,  // a target file could not be created
  kTargetWrite,   // a target file could not be written
};

struct SplitResult {
  SplitStatus status = SplitStatus::kOk;
  std::string path;  // the target being written when it failed (DOS form, as shown)
};

// Bytes the table needs in all.
uint64_t ArchiveLength(std::span<const ArchiveMember> members);

// Writes each member of the archive (read from archive_fd's current offset) to
// target_dir + "\" + file_name, calling on_file with that path before each. An archive
// that is shorter than the table is refused before anything is written. Each member is
// written under a temporary name and renamed over its target only when complete, so a
// failure leaves that target as it was (members already installed stay). Never writes
// a byte that was not read from the archive, never loops on an archive that ends.
SplitResult SplitArchive(int archive_fd, std::span<const ArchiveMember> members,
                         std::string_view target_dir,
                         const std::function<void(const std::string& path)>& on_file);

}  // namespace install
