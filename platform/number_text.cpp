#include "platform/number_text.h"

#include <fmt/format.h>

namespace platform {

std::string FixedPoint(double value, int decimals) {
  return fmt::format("{:.{}f}", value, decimals);
}

std::string ShortNumber(double value) { return fmt::format("{:g}", value); }

std::string ExactNumber(double value) { return fmt::format("{:.17g}", value); }

}  // namespace platform
