#pragma once
// The one reader of a count that a setting or an option gives.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Digits only (no sign, no blank), at most as many as `max` has, and not above `max`;
// empty when the text is anything else.
std::optional<int64_t> ParseCount(std::string_view text, int64_t max = 9'999'999'999);

}  // namespace platform
