#pragma once
// The first settings of MORVEK.INI, written when Install is pressed, before any file is
// copied: SYSTEM MorvekDir, QRDDir and BUDir as given, PriPhone from VANDREL.INI, and
// BBSName from system.qrd in the data directory when that file opens.
#include <string>
#include <string_view>

namespace install {

// The BBS name: the text at byte 4 of <qrddir>\system.qrd, at most 100 bytes, up to its
// first zero byte (only the bytes actually read). False when the file does not open or
// cannot be read.
bool ReadBbsName(std::string_view qrddir, std::string* name);

// False at the first key that MORVEK.INI does not take (the keys before it stay).
bool WriteFirstSettings(std::string_view mordir, std::string_view qrddir,
                        std::string_view budir);

}  // namespace install
