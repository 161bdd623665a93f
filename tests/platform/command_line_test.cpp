// The table-driven command line: options in any order, values in both spellings,
// operands in order, and each usage fault refused with its line.
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/count.h"

namespace {

using platform::kAction;
using platform::kSwitch;

// In each row the second string is another spelling, the third names the value (null when the
// option takes none), and the fourth lists the actions the option may accompany (null when it is
// not tied to one).
constexpr platform::Option kOptions[] = {
    {"--make", nullptr, "DIR", nullptr, kAction, "make"},
    {"--show", nullptr, "DIR", nullptr, kAction, "show"},
    {"--size", nullptr, "N", "--make --show", kSwitch, "size"},
    {"--quick", "-q", nullptr, "--make", kSwitch, "quick"},
    {"--help", "-h", nullptr, nullptr, kSwitch, "help"},
};
// A refusal repeats only the first line of this usage text, so changing that line also changes
// what RefusesUsageFaults must expect.
constexpr platform::ProgramLine kProgram{"tool", "usage: tool --make DIR\n       tool --help",
                                         kOptions};

struct Parsed {
  bool ok;
  platform::CommandLine cl;
  std::string err;
};

// Puts the program name in front as argv[0], so a case lists only what a user would type after it.
// Stderr is captured around the call alone, which lets a test compare the whole refusal text.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "tool");
  Parsed p;
  testing::internal::CaptureStderr();
  p.ok = platform::ParseCommandLine(kProgram, static_cast<int>(args.size()), args.data(), &p.cl);
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

TEST(CommandLine, ReadsOptionsValuesAndOperands) {
  // -q stands before the --make it depends on, so that rule can only be judged once the whole line
  // is read. "dir" is used up as the value of --make, and a lone "-" counts as an operand.
  const Parsed p = Parse({"-q", "a", "--size=7", "--make", "dir", "-", "b"});
  ASSERT_TRUE(p.ok) << p.err;
  EXPECT_TRUE(p.cl.Has("--quick"));  // by its first spelling
  EXPECT_EQ(p.cl.Value("--size"), "7");
  EXPECT_EQ(p.cl.Value("--make"), "dir");
  EXPECT_EQ(p.cl.Action()->name, std::string("--make"));
  EXPECT_EQ(p.cl.Operands(), (std::vector<std::string>{"a", "-", "b"}));
  ASSERT_EQ(p.cl.Given().size(), 3u);
  // Given keeps the order of the line, here -q, --size, --make, so index 1 is --size.
  EXPECT_EQ(p.cl.Given()[1].option->name, std::string("--size"));
  EXPECT_EQ(Parse({"--make", "--size"}).cl.Value("--make"), "--size");  // a value is taken as it is
  EXPECT_TRUE(Parse({"--help", "--quick"}).ok);  // --help goes with anything
}

TEST(CommandLine, RefusesUsageFaults) {
  const struct {
    std::vector<const char*> args;
    std::string line;
  } cases[] = {
      {{"--bogus"}, "tool: unknown option '--bogus'"},
      {{"--make"}, "tool: --make needs a value: --make DIR"},
      {{"--make", "d", "--quick=yes"}, "tool: --quick takes no value"},
      {{"--quick"}, "tool: --quick goes only with --make"},
      {{"--size", "3"}, "tool: --size goes only with --make or --show"},
      {{"--make", "a", "--show", "b"}, "tool: --make and --show exclude each other"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << c.line;
    // The whole of stderr is compared, so a second complaint about the same line would fail the
    // case too.
    EXPECT_EQ(p.err, c.line + "\nusage: tool --make DIR   ('tool --help' lists the options)\n");
  }
}

TEST(ParseCount, DigitsUpToTheLimit) {
  EXPECT_EQ(platform::ParseCount("0"), 0);
  EXPECT_EQ(platform::ParseCount("9999999999"), 9999999999);
  EXPECT_EQ(platform::ParseCount("64", 64), 64);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1x", "0x10", "10000000000"})
    EXPECT_FALSE(platform::ParseCount(bad)) << bad;
  EXPECT_FALSE(platform::ParseCount("65", 64));
  EXPECT_FALSE(platform::ParseCount("064", 64));  // no more digits than the limit has
}

}  // namespace
