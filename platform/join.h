#pragma once
// Names in one line: "a b c", "a, b, c".
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Join(const std::vector<std::string>& items, std::string_view separator);

}  // namespace platform
