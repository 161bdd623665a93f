#include "platform/number_text.h"

#include <fmt/format.h>

#include <locale>

namespace platform {

std::string FixedPoint(double value, int decimals) {
  return fmt::format("{:.{}f}", value, decimals);
}

std::string ShortNumber(double value) { return fmt::format("{:g}", value); }

std::string ExactNumber(double value) { return fmt::format("{}", value); }

namespace {
// The C locale's numbers with a comma between groups of three digits.
struct Thousands : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};
}  // namespace

std::string GroupedNumber(int64_t value) {
  static const std::locale grouped(std::locale::classic(), new Thousands);
  return fmt::format(grouped, "{:L}", value);
}

}  // namespace platform
