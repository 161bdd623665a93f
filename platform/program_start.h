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

// Splits a command line the old way: blanks and tabs separate, double quotes group and
// are removed ("a b"c is one word, "" an empty one); a backslash is an ordinary character.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// Starts the first word as the program, the others as its arguments; a program without
// a directory is looked for in $PATH (without regard to case). Arguments of the form
// "x:\..." are mapped to host paths when their drive is mapped. The program runs in a
// session of its own with its standard streams on /dev/null; this does not wait for it,
// but knows whether it could be started. show_command is accepted and not used.
// Returns 33 on success; below 32 the old error numbers: 2 file not found (also: no
// viewer for NOTEPAD.EXE/write), 3 path not found (also: a drive with no mapping),
// 5 access denied (no execute permission, a directory), 8 out of memory, 11 not an
// executable (exec format error), 31 any other failure.
uint16_t WinExec(std::string_view command_line, int show_command);

// The desktop's handler, which opens a file in the program its type calls for.
inline constexpr char kDesktopHandler[] = "xdg-open";

// The program that WIN.INI [Programs] names for a viewer ("Notepad", "Write"), or "".
std::string ConfiguredViewer(std::string_view key);

}  // namespace platform
