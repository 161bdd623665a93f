#pragma once
// The drive type of a host directory, from the file system it lies on: network file
// systems (NFS, SMB/CIFS, AFS, Ceph, and FUSE mounts such as sshfs) are remote,
// everything else that exists is fixed.
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace platform {

// Remote, Fixed, or None when neither the path nor any of its parents can be examined.
DriveType FileSystemDriveType(const std::string& host_path);

// True for a file system type name of /proc/self/mountinfo that is a network one
// ("nfs4", "cifs", "fuse.sshfs", ...).
bool IsRemoteFileSystemType(std::string_view type);

}  // namespace platform
