#pragma once
// The maintenance program's command line. Every option is one line of `kOptions` in
// command_line.cpp: its spelling, its one line of --help and how it combines with the
// others; the parser (platform/command_line.h) and --help are made from that table.
// Options come in any order.
#include <cstdio>

#include "platform/command_line.h"

namespace morvek {

using platform::CommandLine;

// An option that runs without a window, as --headless does.
inline constexpr unsigned kHeadless = platform::kProgram;

// --headless, or an option that runs without a window.
inline bool Headless(const CommandLine& cl) { return cl.Any(kHeadless); }

// Reads argv[1..] against the options' table (the first argument counts as -E when it
// begins with it). A usage fault writes one line naming it and the usage to standard
// error and returns false; the program then ends with the usage status before doing
// anything. --help and --version are taken without the combination rules.
bool ParseCommandLine(int argc, char** argv, CommandLine* out);

void PrintHelp(std::FILE* to);
void PrintVersion(std::FILE* to);

}  // namespace morvek
