#pragma once
// The defaults of the directories dialog, derived from the BBS server's data directory.
#include <string>
#include <string_view>

namespace install {

struct Directories {
  std::string hardir;
  std::string qrddir;
  std::string mordir;
  std::string budir;
};

// From a data directory as QUARN.INI gives it: one trailing backslash dropped; the
// Harrowmere directory is the data directory cut at its last backslash at index 2 or
// later (c:\vandr\data gives c:\vandr, c:\data gives c:); the program directory is that
// + "\morvek", the backup directory the data directory + "\backup".
Directories DeriveDirectories(std::string_view data);

// QUARN.INI [Quarn] Data (default c:\vandr\data, at most 254 characters), derived.
Directories DefaultDirectories();

}  // namespace install
