/*
 * Reads a decimal count, bounding its length before its value: with a max of 500, "007" gives 7
 * but "0007" is refused.
 */
#include "platform/count.h"

#include <string>

namespace platform {

std::optional<int64_t> ParseCount(std::string_view text, int64_t max) {
  const size_t digits = std::to_string(max).size();
  if (text.empty() || text.size() > digits) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

}  // namespace platform
