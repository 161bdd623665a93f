#pragma once
// Replacing a file so that a crash never leaves it half written: the new contents are
// written under a temporary name in the target's directory, then CommitFile flushes them
// to the disk and renames the temporary file over the target in one step. Until the
// rename the old target stays whole; after it the new one is.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Syncs the temporary file, gives it the permission bits and, where we may, the owner of
// the existing target (when there is one), renames it over the target and syncs the
// directory. Both are DOS or host
// paths in the same directory. Returns false (target untouched, temporary file left for
// the caller to remove) when the sync or the rename fails.
// A temporary file that is not a regular file (a link planted at its name) is never
// renamed into place.
bool CommitFile(std::string_view temp_path, std::string_view target_path);
// The same on host paths, each taken as it is (a backslash in a name is part of it).
bool CommitHostFile(const std::string& temp, const std::string& target);

// Creates a temporary file of a fixed name anew (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0666
// less the umask), never through a link: a regular file at the host path (left by a
// killed run) is removed first; anything else there (a link, a directory, a FIFO) is
// refused, -1 with errno EEXIST. Returns the descriptor, open for reading and writing.
int CreateFresh(const std::string& host_path);

// Bytes free for an unprivileged writer on the file system that holds the directory
// (a DOS or host path); -1 when it cannot be told.
int64_t FreeDiskSpace(std::string_view directory);

// write(2) until every byte is out (EINTR retried); false on any failure.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace platform
