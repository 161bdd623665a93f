#pragma once
// The command language of the program-group server: one or more commands in square
// brackets, each a name and an argument list in parentheses, arguments separated by
// commas, a double-quoted argument taken as it stands (commas and brackets included):
//   [CreateGroup("Vellmark")][ShowGroup("Vellmark", 1)]
#include <string>
#include <string_view>
#include <vector>

namespace progman {

struct Command {
  std::string name;               // as written
  std::vector<std::string> args;  // quotes removed, blanks around unquoted ones trimmed
};

// False (commands left empty) on anything that is not that form: text outside the
// brackets other than blanks, an unclosed quote, bracket or parenthesis.
bool ParseCommands(std::string_view text, std::vector<Command>* commands);

}  // namespace progman
