#pragma once
// The directory settings of section SYSTEM (QRDDir, BUDir, SCRDir) as the program reads
// them. A value that is empty, blank or "none" in any case (the program's default) is not
// set: it names no directory, never one relative to the current directory.
#include <string>
#include <string_view>

namespace morvek {

// True when the value names a directory: not empty, not blank, not "none".
bool DirectorySet(std::string_view value);
// The key as stored (Reader::kProgram), or empty when it is not set.
std::string ReadDirectorySetting(std::string_view key);
// The path of name in the directory of key (platform::JoinPath); empty when the key is not
// set, so that no file is ever looked for or made relative to the current directory.
std::string DirectoryFile(std::string_view key, std::string_view name);
// How a message names the directory of key: the value as stored, or, when it is not set,
// "SYSTEM BUDir (not set: Configure > System Event > Backup sets it)".
std::string DirectoryShown(std::string_view key);
// The dialog that sets the key, as the menu names it ("Configure > BBS").
std::string_view DirectoryDialog(std::string_view key);

}  // namespace morvek
