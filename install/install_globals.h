#pragma once
// The installer's program-wide state, shared by the directories dialog and inst_proc.
// Texts hold at most kTextRoom - 1 characters, as the old 255-byte buffers did.
#include <string>

namespace install {

inline constexpr int kTextRoom = 255;
// Room of a directory field as the dialog reads it (249 characters).
inline constexpr int kFieldRoom = 250;

extern std::string hardir;  // the Harrowmere directory (field 202), read back, not stored
extern std::string qrddir;  // the BBS data directory (field 201)
extern std::string mordir;  // the program directory (field 203)
extern std::string budir;   // the backup directory (field 204)

}  // namespace install
