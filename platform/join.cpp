/*
 * Concatenates strings in list order into one line; an empty list gives an empty string.
 */
#include "platform/join.h"

namespace platform {

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

}  // namespace platform
