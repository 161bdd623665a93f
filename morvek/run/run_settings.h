#pragma once
// The run reads each key at the moment of use with its default and the longest value it
// accepts, in characters (the buffer holds one more, for the terminating zero), as
// morvek/settings/defaults.h gives them.
#include <string>
#include <string_view>

#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"

namespace morvek {

inline std::string ReadValue(std::string_view section, std::string_view key,
                             std::string_view default_value, int max_chars) {
  return ReadSetting(section, key, default_value, max_chars + 1);
}

inline std::string ReadValue(std::string_view section, std::string_view key) {
  return ReadSetting(section, key, Reader::kProgram);
}

}  // namespace morvek
