#pragma once
// Text from the server's bases as a sysop is shown it (a terminal, the report page, a
// mail and its Subject): control bytes (below 0x20, 0x7F) and bytes that are not UTF-8
// become '?', so that no escape sequence, line break or NUL from a record reaches them.
#include <string>
#include <string_view>

namespace platform {

std::string ShownText(std::string_view text);

}  // namespace platform
