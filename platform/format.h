#pragma once
// wsprintf-style formatting into a new string, checked by the compiler against its
// format. The one printf wrapper of the programs: an encoding error gives "".
#include <string>

namespace platform {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
