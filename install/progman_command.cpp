/*
 * Turns a command text into names and argument lists in one pass from left to right. ParseCommands
 * handles the square brackets and names, and hands over to ParseArgs after an opening parenthesis;
 * the shared position tells it where to go on. Any error ends the whole parse.
 */
#include "install/progman_command.h"

namespace progman {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Parses the arguments after "("; pos ends just after the closing ")".
bool ParseArgs(std::string_view text, size_t* pos, std::vector<std::string>* args) {
  // Works on a copy of the position, which is stored back only on success.
  size_t i = *pos;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  if (i < text.size() && text[i] == ')') {  // no argument at all
    *pos = i + 1;
    return true;
  }
  while (true) {
    skip_blanks();
    std::string arg;
    // A quoted argument runs to the next quote, with no escape for a quote inside it. It is not
    // trimmed, and only blanks may stand between it and the comma or parenthesis.
    if (i < text.size() && text[i] == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      arg.assign(text.substr(i + 1, end - i - 1));
      i = end + 1;
      skip_blanks();
    } else {
      size_t start = i;
      while (i < text.size() && text[i] != ',' && text[i] != ')') {
        // Catches a missing parenthesis early: [X(a] fails at the bracket.
        if (text[i] == '[' || text[i] == ']' || text[i] == '(' || text[i] == '"') return false;
        ++i;
      }
      arg = Trim(text.substr(start, i - start));
    }
    if (i >= text.size() || (text[i] != ',' && text[i] != ')')) return false;
    // Empty arguments count, so (a,,b) gives three, the second one empty, while () gives none.
    args->push_back(std::move(arg));
    if (text[i++] == ')') break;
  }
  *pos = i;
  return true;
}

}  // namespace

bool ParseCommands(std::string_view text, std::vector<Command>* commands) {
  commands->clear();
  // Results collect here so that an error in a later command does not leave the earlier ones in
  // the caller's list.
  std::vector<Command> out;
  size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    if (text[i] != '[') return false;
    ++i;
    // Whichever comes first ends the name, so [Name] without parentheses is a command with no
    // arguments.
    size_t open = text.find_first_of("(]", i);
    if (open == std::string_view::npos) return false;
    Command command;
    command.name = Trim(text.substr(i, open - i));
    if (command.name.empty()) return false;
    i = open;
    if (text[i] == '(') {
      ++i;
      if (!ParseArgs(text, &i, &command.args)) return false;
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size() || text[i] != ']') return false;
    ++i;
    out.push_back(std::move(command));
  }
  if (out.empty()) return false;
  *commands = std::move(out);
  return true;
}

}  // namespace progman
