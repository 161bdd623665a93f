/*
 * Turns the text of an execute command or a request item into a Command or an Item, and refuses
 * whatever departs from the exact written form. ParseCommand checks the brackets and splits name
 * from arguments, ParseInner picks the kind by name and checks the argument count, and the small
 * field parsers convert each value. They fill a local Command that reaches the caller only when
 * the whole text has parsed, while the first failure sets the error text and ends the work.
 */
#include "quarn-sim/command.h"

#include <vector>

#include "platform/ascii.h"

namespace quarn {
namespace {

using platform::AsciiAlnum;
using platform::AsciiDigit;

// Digits only, leading zeros allowed, value at most `max`.
bool ParseDigits(std::string_view text, uint64_t max, uint64_t* value) {
  // Twenty digits are as many as the largest 64-bit number has; longer runs are refused even when
  // they are all zeros.
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (!AsciiDigit(c)) return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit keeps v at or below max before the next multiplication, so with the
    // 32-bit limits used here v cannot overflow.
    if (v > max) return false;
  }
  *value = v;
  return true;
}

// Splits "a,b,c" at commas; the arguments may not contain commas themselves.
std::vector<std::string_view> SplitArgs(std::string_view args) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t comma = args.find(',', start);
    // When no comma is left, substr gets npos as its length and takes the rest. Empty pieces are
    // kept: "" gives one empty argument and "1,,2" gives three, so "[purgelog()]" passes the count
    // check and fails later as a number.
    out.push_back(args.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

// "Key=value" with exactly this key; gives the value.
bool KeyValue(std::string_view arg, std::string_view key, std::string_view* value) {
  // The size test comes first because it makes arg[key.size()] a valid index. "DayTime=" passes
  // with an empty value, which the number parsers then refuse.
  if (arg.size() <= key.size() || arg.substr(0, key.size()) != key || arg[key.size()] != '=') {
    return false;
  }
  *value = arg.substr(key.size() + 1);
  return true;
}

bool ParseId(std::string_view text, uint32_t* id, std::string* error) {
  if (ParseUnsigned32(text, id)) return true;
  *error = "not an unsigned 32-bit number: \"" + std::string(text) + "\"";
  return false;
}

// The cutoff is written signed but kept as its 32-bit pattern, and Execute compares it unsigned. A
// cutoff of -1 thus becomes 0xFFFFFFFF and lies after every other date.
bool ParseCutoff(std::string_view text, uint32_t* cutoff, std::string* error) {
  int32_t value = 0;
  if (!ParseSigned32(text, &value)) {
    *error = "not a signed 32-bit number: \"" + std::string(text) + "\"";
    return false;
  }
  *cutoff = static_cast<uint32_t>(value);
  return true;
}

bool ParseFlag(std::string_view text, std::string* flag, std::string* error) {
  if (text.empty()) {
    *error = "empty flag name";
    return false;
  }
  // Blanks must stay out because they separate the names in a stored flag list. Case is kept here;
  // the executor turns the name to upper case.
  for (char c : text) {
    if (!AsciiAlnum(c)) {
      *error = "flag name not made of letters and digits: \"" + std::string(text) + "\"";
      return false;
    }
  }
  *flag = std::string(text);
  return true;
}

// Unlike ids, limits may have leading zeros: "DayTime=007" gives 7. The max passed in is the width
// of the target field, so the casts in ParseSet lose nothing.
bool ParseLimit(std::string_view arg, std::string_view key, uint64_t max, uint64_t* value,
                std::string* error) {
  std::string_view text;
  if (!KeyValue(arg, key, &text)) {
    *error = "expected " + std::string(key) + "=";
    return false;
  }
  if (!ParseDigits(text, max, value)) {
    *error = std::string(key) + " is not a number from 0 to " + std::to_string(max);
    return false;
  }
  return true;
}

// ParseInner has already made sure of at least three arguments, so args[0] to args[2] exist. Three
// arguments select the short form and seven the long one; the keys must come in the fixed order.
bool ParseSet(const std::vector<std::string_view>& args, Command* c, std::string* error) {
  if (args[0] != "USER") {
    *error = "set applies to USER only";
    return false;
  }
  if (!ParseId(args[1], &c->id, error)) return false;
  std::string_view text;
  if (args.size() == 3) {
    c->kind = Command::Kind::kSetExpiration;
    if (!KeyValue(args[2], "Expiration", &text)) {
      *error = "expected Expiration=";
      return false;
    }
    return ParseId(text, &c->expiration, error);
  }
  if (args.size() != 7) {
    *error = "set(USER,...) takes Expiration alone or the four limits and Expiration";
    return false;
  }
  c->kind = Command::Kind::kSetLimits;
  uint64_t day_time = 0, day_byte = 0, file_ratio = 0, byte_ratio = 0;
  if (!ParseLimit(args[2], "DayTime", 0xFFFF, &day_time, error) ||
      !ParseLimit(args[3], "DayByte", 0xFFFFFFFF, &day_byte, error) ||
      !ParseLimit(args[4], "FileRatio", 0xFFFF, &file_ratio, error) ||
      !ParseLimit(args[5], "ByteRatio", 0xFFFF, &byte_ratio, error)) {
    return false;
  }
  c->day_time = static_cast<uint16_t>(day_time);
  c->day_byte = static_cast<uint32_t>(day_byte);
  c->file_ratio = static_cast<uint16_t>(file_ratio);
  c->byte_ratio = static_cast<uint16_t>(byte_ratio);
  if (!KeyValue(args[6], "Expiration", &text)) {
    *error = "expected Expiration=";
    return false;
  }
  return ParseId(text, &c->expiration, error);
}

bool ParseInner(std::string_view name, const std::vector<std::string_view>& args, Command* c,
                std::string* error) {
  // Must stay the first operand of the && chains below: it keeps args[0] and args[1] from being
  // read when the count is wrong.
  auto arity = [&](size_t n) {
    if (args.size() == n) return true;
    *error = std::string(name) + " takes " + std::to_string(n) + " argument" +
             (n == 1 ? "" : "s");
    return false;
  };
  if (name == "purgelog") {
    c->kind = Command::Kind::kPurgeLog;
    return arity(1) && ParseCutoff(args[0], &c->cutoff, error);
  }
  if (name == "purgemail") {
    c->kind = Command::Kind::kPurgeMail;
    return arity(2) && ParseCutoff(args[0], &c->cutoff, error) &&
           ParseCutoff(args[1], &c->cutoff2, error);
  }
  if (name == "delete") {
    if (!arity(2)) return false;
    if (args[0] == "USER") {
      c->kind = Command::Kind::kDeleteUser;
    } else if (args[0] == "message") {
      c->kind = Command::Kind::kDeleteMessage;
    } else if (args[0] == "subject") {
      c->kind = Command::Kind::kDeleteSubject;
    } else if (args[0] == "file") {
      c->kind = Command::Kind::kDeleteFile;
    } else {
      *error = "delete of an unknown table: \"" + std::string(args[0]) + "\"";
      return false;
    }
    return ParseId(args[1], &c->id, error);
  }
  if (name == "setflag" || name == "clearflag") {
    c->kind = name == "setflag" ? Command::Kind::kSetFlag : Command::Kind::kClearFlag;
    return arity(2) && ParseId(args[0], &c->id, error) && ParseFlag(args[1], &c->flag, error);
  }
  if (name == "set") {
    if (args.size() < 3) {
      *error = "set takes a table, an id and fields";
      return false;
    }
    return ParseSet(args, c, error);
  }
  *error = "unknown command \"" + std::string(name) + "\"";
  return false;
}

}  // namespace

bool ParseUnsigned32(std::string_view text, uint32_t* value) {
  // A lone "0" is a number, but "00" and "07" are not, since %lu does not write them.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  uint64_t v = 0;
  if (!ParseDigits(text, 0xFFFFFFFFull, &v)) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

bool ParseSigned32(std::string_view text, int32_t* value) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  // "-0" is refused because %ld does not write it.
  if (negative && digits == "0") return false;
  uint64_t v = 0;
  // The negative side reaches one further than the positive. "-2147483648" gives v = 0x80000000,
  // which is negated in 64 bits and then fits int32_t, while "2147483648" is refused.
  if (!ParseDigits(digits, negative ? 0x80000000ull : 0x7FFFFFFFull, &v)) return false;
  *value = negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
  return true;
}

bool ParseCommand(std::string_view text, Command* out, std::string* error) {
  // The length test comes first so that the index of the last but one character and the substr
  // length below stay in range.
  if (text.size() < 4 || text.front() != '[' || text.back() != ']' ||
      text[text.size() - 2] != ')') {
    *error = "not of the form [name(arguments)]";
    return false;
  }
  // Drops the leading '[' and the closing ")]": from the 13 characters of "[purgelog(5)]" the 10
  // of "purgelog(5" remain, and the first '(' splits them into name and arguments.
  std::string_view inner = text.substr(1, text.size() - 3);
  size_t open = inner.find('(');
  if (open == std::string_view::npos || open == 0) {
    *error = "not of the form [name(arguments)]";
    return false;
  }
  std::string_view name = inner.substr(0, open);
  std::string_view args = inner.substr(open + 1);
  for (char c : name) {
    if (!AsciiAlnum(c)) {
      *error = "not of the form [name(arguments)]";
      return false;
    }
  }
  // Also refuses two commands in one text: "[a(1)][b(2)]" leaves "1)][b(2" as its arguments.
  if (args.find_first_of("()[]") != std::string_view::npos) {
    *error = "stray bracket in the arguments";
    return false;
  }
  Command command;
  if (!ParseInner(name, SplitArgs(args), &command, error)) return false;
  *out = std::move(command);
  return true;
}

bool ParseItem(std::string_view text, Item* out) {
  static const struct {
    std::string_view prefix;
    Item::Kind kind;
  } kItems[] = {
      {"USER Handle id==", Item::Kind::kUserHandle},
      {"SUBJECT ConfID id==", Item::Kind::kSubjectConference},
      {"LIBRARY Path id==", Item::Kind::kLibraryPath},
      {"FILE Name id==", Item::Kind::kFileName},
  };
  for (const auto& item : kItems) {
    if (text.substr(0, item.prefix.size()) != item.prefix) continue;
    int32_t id = 0;
    // The text after the prefix must be the number and nothing else, so a trailing blank fails.
    // *out is set only after this check.
    if (!ParseSigned32(text.substr(item.prefix.size()), &id)) return false;
    out->kind = item.kind;
    out->id = static_cast<uint32_t>(id);
    return true;
  }
  return false;
}

}  // namespace quarn
