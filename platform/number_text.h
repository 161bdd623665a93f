#pragma once
// Floating-point numbers as text in the C locale, whatever the process's locale says (the
// window's toolkit sets the C library's from the environment, and a decimal comma breaks
// a chart's coordinates and the metrics file). The one place that writes them, for the
// report, its page and charts, the metrics and the text report; built on libfmt, which
// takes no locale unless asked. Integers need nothing of the kind: printf's %d has none.
#include <string>

namespace platform {

// printf's "%.*f": decimals digits after the point (1.25 with 1: "1.2").
std::string FixedPoint(double value, int decimals);
// printf's "%g": six significant digits, trailing zeros dropped ("2.5", "1e+06").
std::string ShortNumber(double value);
// printf's "%.17g": enough digits to read back as the same double.
std::string ExactNumber(double value);

}  // namespace platform
