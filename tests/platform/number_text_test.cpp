// Numbers as text under a locale whose decimal point is a comma: the same text as printf
// gives in the C locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/number_text.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

TEST(NumberTextTest, WritesThePointUnderACommaLocale) {
  morvek_test::TempDir dir("number-text");
  morvek_test::CommaLocale comma(dir.path());
  if (!comma.ok()) GTEST_SKIP() << comma.why();

  const double values[] = {0, 0.05, 1.25, 78.04, 95.2, 130.75, 1234.5678, 1e6, 2.5e-5, -3.5};
  // The shortest text that reads back as the same double.
  const char* const exact[] = {"0",      "0.05",      "1.25",    "78.04",   "95.2",
                               "130.75", "1234.5678", "1000000", "2.5e-05", "-3.5"};
  std::vector<std::string> fixed1, fixed2, short_form;
  for (double v : values) {
    fixed1.push_back(Printf("%.1f", v));
    fixed2.push_back(Printf("%.2f", v));
    short_form.push_back(Printf("%g", v));
  }

  morvek_test::ScopedEnv locpath("LOCPATH", comma.path());
  ASSERT_NE(std::setlocale(LC_ALL, comma.kName), nullptr);
  EXPECT_EQ(Printf("%.1f", 95.2), "95,2");  // the locale is in force
  for (size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(short_form[i]);
    EXPECT_EQ(platform::FixedPoint(values[i], 1), fixed1[i]);
    EXPECT_EQ(platform::FixedPoint(values[i], 2), fixed2[i]);
    EXPECT_EQ(platform::ShortNumber(values[i]), short_form[i]);
    EXPECT_EQ(platform::ExactNumber(values[i]), exact[i]);
  }
  // Counts for people: grouped by thousands with commas, whatever the locale groups with.
  const std::pair<int64_t, const char*> counts[] = {
      {0, "0"}, {999, "999"}, {1302, "1,302"}, {1000000, "1,000,000"}, {-1234567, "-1,234,567"}};
  for (const auto& [n, text] : counts) EXPECT_EQ(platform::GroupedNumber(n), text);
  std::setlocale(LC_ALL, "C");
}

// A metric sample reads back as the double it was, with no more digits than that needs.
TEST(NumberTextTest, ExactNumberIsTheShortestTextOfTheSameDouble) {
  const std::pair<double, const char*> cases[] = {
      {0.325, "0.325"},  // %.17g: 0.32500000000000001
      {0.1 + 0.2, "0.30000000000000004"},
      {95.2, "95.2"},
      {1786000000, "1786000000"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(platform::ExactNumber(value), text);
    const std::string written = platform::ExactNumber(value);
    double back = 0;
    std::from_chars(written.data(), written.data() + written.size(), back);
    EXPECT_EQ(back, value) << written;
  }
}

}  // namespace
