#pragma once
// Starting programs as WinExec did: one command line, split at blanks with double quotes
// grouping, DOS paths mapped, the program started detached with no shell. NOTEPAD.EXE and
// write start the desktop's viewer for the file (xdg-open), unless WIN.INI [Programs]
// names another program for them (Notepad=..., Write=...).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum ShowCommand { kSwHide = 0, kSwShowNormal = 1, kSwShowMinimized = 2, kSwShow = 5,
                   kSwMinimize = 6, kSwShowMinNoActive = 7, kSwRestore = 9 };

// Splits a command line the old way: blanks separate, double quotes group.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// Returns >= 32 on success; below 32 the old error numbers: 2 file not found, 3 path not
// found, 5 access denied, 11 not an executable.
uint16_t WinExec(std::string_view command_line, int show_command);

}  // namespace platform
