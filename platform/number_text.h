#pragma once
// Floating-point numbers as text in the C locale, whatever the process's locale says (the
// window's toolkit sets the C library's from the environment, and a decimal comma breaks
// a chart's coordinates and the metrics file). The one place that writes them, for the
// report, its page and charts, the metrics and the text report, and counts grouped by
// thousands; built on libfmt, which takes no locale unless asked. Plain integers need
// nothing of the kind: printf's %d has no locale.
#include <cstdint>
#include <string>

namespace platform {

// printf's "%.*f": decimals digits after the point (1.25 with 1: "1.2").
std::string FixedPoint(double value, int decimals);
// printf's "%g": six significant digits, trailing zeros dropped ("2.5", "1e+06").
std::string ShortNumber(double value);
// The shortest text that reads back as the same double ("0.325", not "0.32500000000000001").
std::string ExactNumber(double value);
// A count for people to read, grouped by thousands with commas in every locale ("1,302").
std::string GroupedNumber(int64_t value);

}  // namespace platform
