#pragma once
// DOS-style paths on a Linux host. "c:\vandr\data\user.qrd" maps through WIN.INI
// [Drives] (C=/srv/vandrel; unmapped C: is $WINDIR/drive_c, Z: is /); a host absolute
// path may carry a DOS tail ("/srv/bbs/data\user.qrd"). Every component is looked up
// without regard to case: an existing name that matches exactly wins, else the first
// case-insensitive match in name order; a component that does not exist keeps the case
// as written, so new files get the name as written.
#include <string>
#include <string_view>

namespace platform {

enum class DriveType { kNone, kRemovable, kFixed, kRemote };

// Host path for a DOS or host path; empty when the drive letter has no mapping, the path
// is empty, or it is relative with a backslash in it ("\vandr", "none\user.qrd"). A
// relative host path ("bbs/data", "data") is taken against the current directory.
// ".." and "." components and repeated or trailing separators are resolved lexically,
// ".." stopping at the drive's root. A backslash always separates, also in a host path. There is no
// length limit beyond the host's own (PATH_MAX).
std::string HostPath(std::string_view path);

// Drive type of the drive letter (0 = A ...) or of the file system of a host path.
DriveType GetDriveType(int drive_index);
DriveType PathDriveType(std::string_view path);

// True when the path names an existing file or directory.
bool PathExists(std::string_view path);
bool IsDirectory(std::string_view path);
// True for a regular file (a link to one included); false for a FIFO, socket or device.
bool IsRegularFile(std::string_view path);

// True for a plain file name, one that stays in the directory it is joined to: not
// empty, not "." or "..", and without "\", "/" or ":".
bool PlainFileName(std::string_view name);

// Delete and rename by DOS or host path (unlink / rename). True on success.
bool RemoveFile(std::string_view path);
// The host path of a file by its own name: the exact name when that exists, else the one
// file of its directory whose name differs only in case; empty when there is none, when
// that name is a directory, or when several differ (which one was meant cannot be told:
// *several is then set).
std::string NamedFile(std::string_view path, bool* several = nullptr);
bool RenameFile(std::string_view from, std::string_view to);

// Creates one directory level (mkdir); true on success.
bool MakeDirectory(std::string_view path);

// The name under which `name` stands in the host directory `dir`: the exact name when it
// exists, else the first name in byte order that matches it without regard to ASCII
// case, else `name` as written.
std::string ResolveComponent(const std::string& dir, std::string_view name);

// The host directory a drive letter maps to ("" when it has none).
std::string DriveRoot(char letter);

}  // namespace platform
