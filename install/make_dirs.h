#pragma once
// Making sure a target directory exists, creating at most one missing level above it.
#include <string_view>

namespace install {

enum class DirStatus {
  kExists,
  kCreated,
  kSkipped,  // could not be made and has no parent to try: the installation goes on
  kFailed,   // could not be made, even after making its parent
};

// Exists: done. Else mkdir; on failure, cut the path at its last separator at index 2
// or later (a backslash, or a slash in a host path), make that parent (its result does
// not count) and try once more. No such separator: kSkipped.
DirStatus EnsureDirectory(std::string_view dir);

}  // namespace install
