#pragma once
// Where the installer finds morvek.z: in the current directory, as the installer always
// looked, else beside the installer's own program (the install set run from elsewhere).
#include <string>

namespace install {

// Opens the archive read-only (close-on-exec); -1 when neither place holds it.
int OpenArchive();

}  // namespace install
