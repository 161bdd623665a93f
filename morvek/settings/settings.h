#pragma once
// The only access to MORVEK.INI, and the readers of its value forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/settings/defaults.h"
#include "morvek/settings/keys.h"
#include "platform/count.h"

namespace morvek {

// The value of the key, or the default when the file, section or key is missing; cut to
// room - 1 characters (room counts the old terminating zero: a reader that accepts at
// most N characters passes room N + 1). A key present with an empty value gives the
// empty text.
std::string ReadSetting(std::string_view section, std::string_view key,
                        std::string_view default_value, int room);
// The same with the key's default and room for that kind of reader (defaults.h).
std::string ReadSetting(std::string_view section, std::string_view key,
                        Reader reader = Reader::kProgram);
// Stores one value; false when the file could not be written (the old file stays whole).
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// Yes/No: the first character, upper-cased, is 'Y'.
bool IsYes(std::string_view value);
// A Yes/No key read as the program reads its switches, with the default of defaults.h
// ("No", at most 3 characters).
bool ReadSwitch(std::string_view section, std::string_view key);
// atol: leading white space, one sign, digits up to the first other character; no digit
// gives 0. The value is 32 bits wide and wraps around on overflow as the old 32-bit long
// arithmetic did ("4294967297" gives 1, "2147483648" gives -2147483648).
int32_t AtoL(std::string_view text);
// The strict form of the settings that are counts: 1 to 10 decimal digits and nothing
// else (no sign, no blanks); nullopt for anything else.
using platform::ParseCount;
// sscanf "%d:%d": white space before each number, an optional sign, digits, and a colon
// right after the hour ("7: 30" scans, "7 :30" gives only the hour); anything after the
// minutes is ignored. True when two numbers were obtained. As sscanf, the hour is stored
// once it is read, even when the minute is then missing. Numbers wrap as in AtoL.
bool ScanTime(std::string_view text, int* hour, int* minute);
// A time the scheduler can reach: hour 0 to 23, minute 0 to 59.
constexpr bool IsTimeOfDay(int hour, int minute) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}
// A flag list split into its runs of ASCII letters and digits: every other byte (128 and
// above included) separates, several in a row count as one, trailing ones add nothing,
// and a list that begins with a separator gives an empty first name. "" gives no name.
std::vector<std::string> SplitFlags(std::string_view text);

}  // namespace morvek
