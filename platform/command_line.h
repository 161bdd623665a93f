#pragma once
// A program's command line read against the table of its options: the parser, its usage
// faults and the options' part of --help are made from that table, the same for every
// program. Options come in any order, as "--name VALUE" or "--name=VALUE"; words that do
// not begin with "-" (and "-" itself) are operands, kept in order.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The exit status of a bad command line, for every program.
inline constexpr int kExitUsage = 64;

enum OptionKind : unsigned {
  kSwitch = 0,
  kAction = 1u,   // at most one action on a command line
  kProgram = 2u,  // a bit the program gives a meaning of its own
};

struct Option {
  const char* name;      // "--backup", or a short-only name such as "-E"
  const char* alias;     // a second spelling ("-h"), or nullptr
  const char* argument;  // the placeholder of its value ("YYYY-MM-DD"), or nullptr
  const char* needs;     // the options it goes only with, blank-separated, or nullptr
  unsigned kind;         // OptionKind bits
  const char* help;      // its line in --help
};

// The two options every program has, as its table holds them.
inline constexpr Option kHelpOption{"--help", "-h", nullptr, nullptr, kSwitch,
                                    "show this text and end"};
inline constexpr Option kVersionOption{"--version", nullptr, nullptr, nullptr, kSwitch,
                                       "show the program's name and version and end"};

// A program: its name in messages and its usage lines (each beginning "usage: " or
// blanks), its options.
struct ProgramLine {
  const char* name;
  const char* usage;
  std::span<const Option> options;
};

struct Occurrence {
  const Option* option;
  std::string value;
};

class CommandLine {
 public:
  // True when the option (by its first spelling in the table) was given.
  bool Has(std::string_view name) const;
  // The value given to an option with an argument (the last, when given more than once);
  // empty when it was not given.
  std::string Value(std::string_view name) const;
  // True when an option with any of these kind bits was given.
  bool Any(unsigned kind) const;
  // The action given, or nullptr.
  const Option* Action() const;
  // Every option given, in the order given.
  const std::vector<Occurrence>& Given() const { return given_; }
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  friend bool ParseCommandLine(const ProgramLine& program, int argc, const char* const* argv,
                               CommandLine* out);
  std::vector<Occurrence> given_;
  std::vector<std::string> operands_;
};

// Reads argv[1..]. A usage fault (an unknown option, a missing value, options that do
// not go together) is said by Refuse and makes it false; the program then ends with kExitUsage before doing anything. --help and
// --version, when the table has them, are taken without the combination rules.
bool ParseCommandLine(const ProgramLine& program, int argc, const char* const* argv,
                      CommandLine* out);

// Writes "NAME: FAULT", the usage's first line and where the options are listed to
// standard error; false, so that a check can return it.
bool Refuse(const ProgramLine& program, std::string_view fault);

// The options' lines of --help, one per option (its spellings, its value, its help
// wrapped at 79 columns, the options it goes with).
void PrintOptions(std::FILE* to, std::span<const Option> options);
// One line of --help: `left` in a column of 22, the text wrapped at 79 columns beside it.
void PrintWrapped(std::FILE* to, std::string_view left, std::string_view text);

}  // namespace platform
