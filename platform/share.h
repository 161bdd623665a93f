#pragma once
// Opening files with the old platform's share modes, as advisory whole-file fcntl locks
// (open-file-description locks, F_OFD_SETLK, which also meet classic POSIX locks):
// "deny write" holds a shared lock; every open for writing first tries an exclusive lock
// without waiting and fails when that conflicts; "deny none" takes no lock.
#include <string_view>

namespace platform {

enum class Access { kRead, kWrite, kReadWrite };
enum class Share { kDenyNone, kDenyWrite, kDenyAll };
enum OpenFlags { kOpenExisting = 0, kCreate = 1, kTruncate = 2 };

// Opens a DOS or host path; returns a file descriptor, or -1 (errno set; EACCES when
// another process's share mode forbids the access). Close with CloseFile.
// A writer opened DenyWrite holds a shared lock after its probe, and DenyAll keeps the
// exclusive one; a reader opened DenyAll can only hold a shared lock, so it denies
// writers but not other DenyWrite readers. kTruncate empties the file only after the
// probe succeeded. Locks belong to the descriptor and end when it is closed.
// Only regular files (and directories) open: a FIFO, socket or device gives -1 with
// errno EINVAL at once, without waiting for a peer.
int OpenShared(std::string_view path, Access access, Share share, int flags = kOpenExisting);

// open(2) of a host path that never blocks on a FIFO or device. kRegularOnly gives only
// regular files and directories, kNoPipes refuses FIFOs and sockets (a device such as
// /dev/full may be written to); -1 with errno EINVAL for a refused kind. The descriptor
// is blocking again once returned.
enum class Kinds { kRegularOnly, kNoPipes };
int OpenRegular(const char* host_path, int open_flags, Kinds kinds = Kinds::kRegularOnly,
                int mode = 0666);
void CloseFile(int fd);

}  // namespace platform
