/*
 * Checks how text stored in MORVEK.INI is read and written, and how it becomes switches, numbers,
 * times and lists of names. The tests that need the file write their own through a TempWindir
 * before the first read, so none depends on what another stored. ReadSetting returns text only;
 * IsYes, AtoL and ScanTime then interpret it, and their own tests, like that of SplitFlags, pass
 * text directly without a file.
 */
#include "morvek/settings/settings.h"

#include <climits>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

// What the installer leaves behind: SYSTEM keys only.
const char kInstalled[] =
    "[SYSTEM]\n"
    "MorvekDir=c:\\vandr\\morvek\n"
    "QRDDir=c:\\vandr\\data\n"
    "BUDir=c:\\vandr\\data\\backup\n"
    "PriPhone=(555) 123-4567\n";

TEST(Settings, FreshInstallReadsDefaults) {
  morvek_test::TempWindir windir;
  windir.Write("MORVEK.INI", kInstalled);
  const std::string_view switches[] = {
      key::PurgLog, key::PurgRMail, key::PurgUMail, key::PurgNoCall, key::ExpMemChek,
      key::RunProg, key::BuQRDs, key::BuSCRs, key::PurgFilterMssg, key::PurgAllMssg,
      key::SilenceInfidels, key::PurgFilterFile, key::PurgAllFile, key::LoseOldFileRefs};
  // The installed file has no [EVENTS] section, so every switch here is missing, and a missing
  // switch must read as off: a fresh install purges nothing until asked.
  for (std::string_view k : switches) EXPECT_FALSE(ReadSwitch(section::EVENTS, k)) << k;
  EXPECT_FALSE(ReadSwitch(section::LOGGING, key::LogEvent));
  int hour = -1, minute = -1;
  // With no Time key the default "" reaches ScanTime, which finds no number in it and reports
  // failure, so no event time results.
  EXPECT_FALSE(ScanTime(ReadSetting(section::SCHEDULER, key::Time, "", 99), &hour, &minute));
  EXPECT_EQ(ReadSetting(section::LOGGING, key::LogFileName, "morvek.log", 254), "morvek.log");
  EXPECT_EQ(ReadSetting(section::SYSTEM, key::QRDDir, "none", 254), "c:\\vandr\\data");
}

// The defaults table: each kind of reader gets its own default for a missing key and its
// own cut of a long value.
TEST(Settings, DefaultsByReader) {
  morvek_test::TempWindir windir;
  windir.Write("MORVEK.INI", "[EVENTS]\nExpMemNuBLimit=123456789012345\n");
  struct Case {
    std::string_view section, key;
    Reader reader;
    std::string_view expected;
  };
  // Only ExpMemNuBLimit is stored, so the other rows show defaults. The reader decides both: a
  // missing QRDDir is "none" to kProgram but a real path to kDataCheck, and the 15 stored digits
  // lose their last four only for kProgram.
  const Case cases[] = {
      {section::EVENTS, key::ExpMemTimeDay, Reader::kProgram, "10"},
      {section::EVENTS, key::ExpMemTimeDay, Reader::kDialog, ""},
      {section::EVENTS, key::AddModToExp, Reader::kProgram, "Yes"},
      {section::EVENTS, key::AddModToExp, Reader::kDialog, "No"},
      {section::EVENTS, key::ExpMemNuBLimit, Reader::kProgram, "12345678901"},  // 11 characters
      {section::EVENTS, key::ExpMemNuBLimit, Reader::kDialog, "123456789012345"},
      {section::SYSTEM, key::QRDDir, Reader::kProgram, "none"},
      {section::SYSTEM, key::QRDDir, Reader::kDataCheck, "c:\\vandr\\data"},
      {section::SYSTEM, key::BUDir, Reader::kDialog, "c:\\vandr\\data\\backup"},
      {section::LOGGING, key::LogFileName, Reader::kProgram, "morvek.log"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadSetting(c.section, c.key, c.reader), c.expected) << c.key;
}

TEST(Settings, ValueFormsAsStored) {
  morvek_test::TempWindir windir;
  windir.Write("MORVEK.INI",
               "[events]\n"
               "purglog=yes\n"
               "PurgLogAge=12345\n"
               "ExpMemTimeDay=\n"
               "[SCHEDULER]\n"
               "Time=25:99\n");
  // Section and key are found whatever their case: [events] and purglog answer to the same
  // constants as [EVENTS] and PurgLog.
  EXPECT_TRUE(ReadSwitch(section::EVENTS, key::PurgLog));
  // Five digits stored, the run reads four (room 5).
  EXPECT_EQ(AtoL(ReadSetting(section::EVENTS, key::PurgLogAge, "999", 5)), 1234);
  // Present and empty: the empty text, not the reader's default.
  EXPECT_EQ(ReadSetting(section::EVENTS, key::ExpMemTimeDay, "10", 5), "");
  int hour = 0, minute = 0;
  // ScanTime checks the form, not the range, so 25:99 succeeds; a caller that needs a time of day
  // must test the range itself.
  ASSERT_TRUE(ScanTime(ReadSetting(section::SCHEDULER, key::Time, "", 99), &hour, &minute));
  EXPECT_EQ(hour, 25);
  EXPECT_EQ(minute, 99);
}

// The dialog and the run read IncludeConfList with different defaults: they disagree
// until the key exists.
TEST(Settings, IncludeConfListAbsentVersusPresent) {
  morvek_test::TempWindir windir;
  windir.Write("MORVEK.INI", kInstalled);
  EXPECT_TRUE(IsYes(ReadSetting(section::EVENTS, key::IncludeConfList, "Yes", 254)));
  // Room 4 leaves three characters, just enough for "Yes".
  EXPECT_FALSE(IsYes(ReadSetting(section::EVENTS, key::IncludeConfList, "No", 4)));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::IncludeConfList, "Yes"));
  EXPECT_TRUE(IsYes(ReadSetting(section::EVENTS, key::IncludeConfList, "Yes", 254)));
  EXPECT_TRUE(IsYes(ReadSetting(section::EVENTS, key::IncludeConfList, "No", 4)));
}

TEST(Settings, OneWriteKeepsEveryOtherByte) {
  morvek_test::TempWindir windir;
  const std::string before =
      "; Morvek settings, edited by hand\r\n"
      "[SCHEDULER]\r\n"
      "Time=3:05\r\n"
      "RunMinimized=Yes\r\n"
      "\r\n"
      "[EVENTS]\r\n"
      "; purge the call log nightly\r\n"
      "PurgLog=Yes\r\n"
      "PurgLogAge=30   \r\n"
      "MssgFilterList= \r\n"
      "\r\n"
      "[SYSTEM]\r\n"
      "QRDDir=c:\\vandr\\data\r\n";
  windir.Write("MORVEK.INI", before);
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLogAge, "45"));
  std::string after = before;
  // The 16 characters replaced include the three blanks after 30: they go with the old value,
  // while the line's CR LF and the blank after MssgFilterList= stay.
  after.replace(after.find("PurgLogAge=30   "), 16, "PurgLogAge=45");
  EXPECT_EQ(windir.Read("MORVEK.INI"), after);
}

// Case does not matter, but leading blanks are not skipped, so " Yes" is off.
TEST(Settings, IsYesByFirstCharacter) {
  for (const char* yes : {"Yes", "yes", "y", "Yonder"}) EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "No", " Yes", "1", "Less"}) EXPECT_FALSE(IsYes(no)) << no;
}

// Leading white space and one sign are accepted, then digits up to the first other character. No
// digits gives 0, which a caller cannot tell from a stored 0. Overflow wraps modulo 2^32:
// 4294967297 is 2^32 + 1 and gives 1.
TEST(Settings, AtoL) {
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {
      {"42", 42},          {"  42abc", 42},     {" \t\n+7", 7},  {"-17", -17},
      {"", 0},             {"abc", 0},          {"- 5", 0},      {"++1", 0},
      {"0099", 99},        {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},                // 32-bit wrap, as the old long arithmetic
      {"4294967297", 1},   {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(AtoL(c.text), c.want) << '"' << c.text << '"';
}

// Blanks may precede either number but not the colon, and text after the minute is ignored. The
// hour is stored as soon as it is read, so "7:" fails yet leaves hour at 7: callers must check the
// result before using either value.
TEST(Settings, ScanTimeAsPercentDColonPercentD) {
  struct Case {
    const char* text;
    bool ok;
    int hour;    // -100: left untouched
    int minute;
  } cases[] = {
      {"7:30", true, 7, 30},      {" 7:30", true, 7, 30},     {"7: 30", true, 7, 30},
      {"7:05pm", true, 7, 5},     {"25:99", true, 25, 99},    {"-1:-1", true, -1, -1},
      {"+7:+5", true, 7, 5},      {"7 :30", false, 7, -100},  {"7", false, 7, -100},
      {"7:", false, 7, -100},     {":30", false, -100, -100}, {"", false, -100, -100},
      {"x7:30", false, -100, -100},
  };
  for (const Case& c : cases) {
    // -100 appears in no input, so finding it afterwards proves the variable was not written.
    int hour = -100, minute = -100;
    EXPECT_EQ(ScanTime(c.text, &hour, &minute), c.ok) << c.text;
    EXPECT_EQ(hour, c.hour) << c.text;
    EXPECT_EQ(minute, c.minute) << c.text;
  }
}

TEST(Settings, SplitFlags) {
  using List = std::vector<std::string>;
  // In the last case the literal is split after \xe9 because C and d are hex digits and would
  // otherwise join the escape. That byte separates names as a comma or blank does.
  struct Case {
    const char* text;
    List want;
  } cases[] = {
      {"", {}},
      {"A B", {"A", "B"}},
      {"A,, B  ", {"A", "B"}},
      {" A", {"", "A"}},  // a leading separator gives an empty first name
      {",", {""}},
      {"Ab1\xe9" "Cd", {"Ab1", "Cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFlags(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace morvek
