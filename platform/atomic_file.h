#pragma once
// Whole-file reads and crash-safe whole-file replacement, for small text files that
// several programs share (the settings files).
#include <string>
#include <string_view>

namespace platform {

// Reads the whole file. Returns 0, or the errno of the failure (ENOENT: no such file);
// out is then empty.
int ReadWholeFile(const std::string& path, std::string* out);

// Creates the directory and its missing parents (mode 0777 less the umask). True when
// it exists as a directory afterwards.
bool MakeDirectories(const std::string& dir);

// Replaces the file with data: writes a temporary file in the same directory (creating
// the directory when missing), flushes it to disk, renames it over the old file and
// flushes the directory. The old file keeps its mode and, when we may, its owner. On
// failure the old file is untouched, the temporary file is gone and errno tells why.
bool ReplaceWholeFile(const std::string& path, std::string_view data);

}  // namespace platform
