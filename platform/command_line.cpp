/*
 * Reads argv word by word against the program's option table and keeps what it finds in a
 * CommandLine, which its query methods then scan. Combinations are checked only after the last
 * word is read, so an option may stand before the one it needs. Faults go through Refuse, whose
 * false is returned straight up to the caller. The help text is built from the same table, and the
 * lists in "needs" are split at blanks both for checking and for printing.
 */
#include "platform/command_line.h"

#include <string>

namespace platform {

namespace {

const Option* Find(const ProgramLine& program, std::string_view arg) {
  for (const Option& o : program.options)
    if (arg == o.name || (o.alias && arg == o.alias)) return &o;
  return nullptr;
}

bool Listed(std::string_view list, std::string_view name) {
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.size();
    // Whole words are compared, so "--back" is not found in a list that holds "--backup".
    if (list.substr(pos, end - pos) == name) return true;
    pos = end + 1;
  }
  return false;
}

// "--a", "--a or --b", "--a, --b or --c".
std::string Alternatives(std::string_view list) {
  std::vector<std::string_view> names;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.size();
    if (end > pos) names.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 puts ", " before the second and i = 2 puts " or " before the third.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

bool CheckCombinations(const ProgramLine& program, const CommandLine& cl) {
  const Option* action = nullptr;
  // Walking the table rather than the words given meets each entry once, so an action given twice
  // does not clash with itself.
  for (const Option& o : program.options) {
    if (!cl.Has(o.name)) continue;
    if (o.needs) {
      bool met = false;
      // One of the listed options is enough; they need not all be given.
      for (const Occurrence& g : cl.Given()) met = met || Listed(o.needs, g.option->name);
      if (!met)
        return Refuse(program, std::string(o.name) + " goes only with " + Alternatives(o.needs));
    }
    if (!(o.kind & kAction)) continue;
    if (action)
      return Refuse(program,
                    std::string(action->name) + " and " + o.name + " exclude each other");
    action = &o;
  }
  return true;
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  for (const Occurrence& g : given_)
    if (name == g.option->name) return true;
  return false;
}

std::string CommandLine::Value(std::string_view name) const {
  std::string value;
  for (const Occurrence& g : given_)
    if (name == g.option->name) value = g.value;
  return value;
}

bool CommandLine::Any(unsigned kind) const {
  for (const Occurrence& g : given_)
    if (g.option->kind & kind) return true;
  return false;
}

const Option* CommandLine::Action() const {
  for (const Occurrence& g : given_)
    if (g.option->kind & kAction) return g.option;
  return nullptr;
}

bool Refuse(const ProgramLine& program, std::string_view fault) {
  const std::string_view usage = program.usage;
  // For a usage text without a line break, find returns npos and substr takes the whole text.
  const std::string_view first = usage.substr(0, usage.find('\n'));
  std::fprintf(stderr, "%s: %.*s\n%.*s   ('%s --help' lists the options)\n", program.name,
               static_cast<int>(fault.size()), fault.data(), static_cast<int>(first.size()),
               first.data(), program.name);
  return false;
}

bool ParseCommandLine(const ProgramLine& program, int argc, const char* const* argv,
                      CommandLine* out) {
  out->given_.clear();
  out->operands_.clear();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.empty() || arg[0] != '-' || arg == "-") {
      out->operands_.emplace_back(arg);
      continue;
    }
    std::string value;
    // Only words beginning with "--" are split at "=". The later tests look at eq and not at the
    // value, so "--name=" counts as a value given, though an empty one.
    const size_t eq = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    if (eq != std::string_view::npos) {
      value = std::string(arg.substr(eq + 1));
      arg = arg.substr(0, eq);
    }
    const Option* o = Find(program, arg);
    if (!o) return Refuse(program, "unknown option '" + std::string(argv[i]) + "'");
    if (o->argument && eq == std::string_view::npos) {
      if (i + 1 >= argc)
        return Refuse(program,
                      std::string(o->name) + " needs a value: " + o->name + " " + o->argument);
      // The next word is taken whatever it begins with, so an option's name right after this one
      // becomes its value.
      value = argv[++i];
    } else if (!o->argument && eq != std::string_view::npos) {
      return Refuse(program, std::string(o->name) + " takes no value");
    }
    // The occurrence points into the program's table, which must therefore outlive the
    // CommandLine. An option given by its alias is found by Has under its name.
    out->given_.push_back({o, std::move(value)});
  }
  // Unknown options and missing values have already been refused by now, even beside --help.
  if (out->Has("--help") || out->Has("--version")) return true;
  return CheckCombinations(program, *out);
}

void PrintWrapped(std::FILE* to, std::string_view left, std::string_view text) {
  constexpr size_t kColumn = 25;
  constexpr size_t kHelpWidth = 79;
  std::fprintf(to, "  %-22.*s", static_cast<int>(left.size()), left.data());
  size_t at = 2 + (left.size() > 22 ? left.size() : 22);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    // The second test keeps a word too long for any line from causing a break at the start of a
    // line: with at = 24, a word of 60 is printed past the width instead of after an empty line.
    if (at + 1 + word.size() > kHelpWidth && at > kColumn) {
      std::fprintf(to, "\n%*s", static_cast<int>(kColumn - 1), "");
      at = kColumn - 1;
    }
    std::fprintf(to, " %.*s", static_cast<int>(word.size()), word.data());
    at += 1 + word.size();
    pos = end + 1;
  }
  std::fputc('\n', to);
}

void PrintOptions(std::FILE* to, std::span<const Option> options) {
  for (const Option& o : options) {
    std::string left = o.alias ? std::string(o.alias) + ", " + o.name : std::string(o.name);
    if (o.argument) left += std::string(" ") + o.argument;
    std::string help = o.help;
    if (o.needs) help += " (with " + Alternatives(o.needs) + ")";
    PrintWrapped(to, left, help);
  }
}

}  // namespace platform
