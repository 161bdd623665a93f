#pragma once
// The maintenance program's command line. Every option is one line of `kOptions` in
// command_line.cpp: its spelling, its one line of --help and how it combines with the
// others; the parser and --help are made from that table. Options come in any order.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace morvek {

// How an option combines with the others.
enum OptionKind : unsigned {
  kSwitch = 0,
  kAction = 1,    // at most one action on a command line
  kHeadless = 2,  // runs without a window, as --headless does
};

struct Option {
  const char* name;      // "--backup", or a short-only name such as "-E"
  const char* alias;     // a second spelling ("-h"), or nullptr
  const char* argument;  // the placeholder of its value ("YYYY-MM-DD"), or nullptr
  const char* needs;     // the option it only goes with, or nullptr
  unsigned kind;         // OptionKind bits
  const char* help;      // its line in --help
};

class CommandLine {
 public:
  // True when the option (by its first spelling in the table) was given.
  bool Has(std::string_view name) const;
  // The value given to an option with an argument; empty when it was not given.
  std::string Value(std::string_view name) const;
  // --headless, or an option that runs without a window.
  bool Headless() const;

 private:
  friend bool ParseCommandLine(int argc, char** argv, CommandLine* out);
  std::map<std::string, std::string, std::less<>> given_;
};

// Reads argv[1..]. A usage fault (an unknown option, a missing value, options that do
// not go together) writes one line naming it and the usage to standard error and
// returns false; the program then ends with the usage status before doing anything.
// --help and --version are taken without the combination rules.
bool ParseCommandLine(int argc, char** argv, CommandLine* out);

void PrintHelp(std::FILE* to);
void PrintVersion(std::FILE* to);

}  // namespace morvek
