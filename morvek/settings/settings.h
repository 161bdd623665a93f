#pragma once
// The only access to MORVEK.INI, and the readers of its value forms.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/settings/keys.h"

namespace morvek {

// The value of the key, or the default when the file, section or key is missing; cut to
// room - 1 characters. A key present with an empty value gives the empty text.
std::string ReadSetting(std::string_view section, std::string_view key,
                        std::string_view default_value, int room);
// Stores one value; false when the file could not be written (the old file stays whole).
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// Yes/No: the first character, upper-cased, is 'Y'.
bool IsYes(std::string_view value);
// A Yes/No key read with room 3 and the default "No", as the run reads its switches.
bool ReadSwitch(std::string_view section, std::string_view key);
// atol: leading blanks, one sign, digits up to the first other character; no digit gives 0.
int32_t AtoL(std::string_view text);
// sscanf "%d:%d": true when two numbers were obtained.
bool ScanTime(std::string_view text, int* hour, int* minute);
// A flag list split into its runs of ASCII letters and digits.
std::vector<std::string> SplitFlags(std::string_view text);

}  // namespace morvek
