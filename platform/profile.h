#pragma once
// Private settings files (MORVEK.INI, QUARN.INI, VANDREL.INI, WIN.INI) in the Windows
// directory, with the old platform's private-profile semantics: sections and keys match
// without regard to case, the first of duplicate sections or keys wins, a missing file,
// section or key gives the default, an empty value gives the empty text, the value is
// cut to room - 1 characters. A write replaces one key and keeps every other line; the
// file is replaced atomically (temporary file in the same directory, then rename).
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The desktop's settings file: drive mappings, drive types, the viewers' programs.
inline constexpr std::string_view kWinIni = "WIN.INI";

// $WINDIR when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/vandrel. Not created here.
std::string WindowsDirectory();
// True when WindowsDirectory() comes from $WINDIR, false when it is the default.
bool WindowsDirectoryFromEnvironment();

// Full host path of a settings file given by name only ("MORVEK.INI"); a name with a
// directory part is taken as a path.
std::string ProfilePath(std::string_view file);

// GetPrivateProfileString: the value, or the default, cut to room - 1 characters
// (room <= 0 gives the empty text).
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, int room,
                                    std::string_view file);

// One key line of a settings file as the readers see it: its section (the nearest header
// above it; empty before any), name and value, blanks cut; line counts from 1.
struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;
  int line = 0;
};
// Every key line of the file in order, and the section headers without keys as entries
// with an empty key. False when the file cannot be read.
bool ReadProfileEntries(std::string_view file, std::vector<ProfileEntry>* entries);

// WritePrivateProfileString: stores one value, creating the directory, file, section and
// key as needed. Returns false (old file untouched) when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);

}  // namespace platform
