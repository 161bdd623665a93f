// The event log: text mode, BEGIN/END lines, carry-over of the previous runs, Notepad.
#include "morvek/run/event_log.h"
#include "morvek/run/run_texts.h"
#include "run_fixture.h"

namespace {

using namespace morvek;
using run_test::ReadFile;
using run_test::TempTree;
using run_test::WriteFile;
namespace fs = std::filesystem;

// The time run_test::kStartTime in C ctime form, trailing newline included. It holds only in UTC,
// the zone that TempTree sets.
constexpr char kCtime[] = "Tue Nov 14 22:14:00 2023\n";

// Each test gets its own directory tree, a clock fixed at kStartTime and a scripted host. Tests
// prepare settings and an old log, let RunLog write one block, then compare the file's raw bytes
// with Block passed through Crlf.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempTree::Set(section::LOGGING, key::LogEvent, "Yes");
    platform::SetClock(&clock);
  }
  void TearDown() override { platform::SetClock(nullptr); }
  // One run's log: Start, the lines, End.
  void RunLog(const std::vector<std::string>& lines, const std::vector<std::string>& verbose = {}) {
    // A new EventLog per call, so each call counts as a separate run. The host is shared, so its
    // boxes and statuses pile up until a test replaces it.
    EventLog log;
    log.Start(host, run_test::kStartTime);
    for (const auto& l : lines) log.Line(l);
    for (const auto& l : verbose) log.Verbose(l);
    log.End();
  }
  // Turns the '\n' text of the expectations into the bytes on disk. Pass it bare '\n' only: text
  // that already has "\r\n" would come out as "\r\r\n".
  static std::string Crlf(std::string s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  // The block a completed run leaves, in '\n' form. BEGIN and END carry the same time because the
  // clock stands still. kCtime brings its own newline, so each entry in `lines` must end with one
  // too.
  static std::string Block(const std::string& lines = "") {
    return std::string("\nBEGIN Lord Morvek System Event Log for ") + kCtime + lines +
           "END Log File for " + kCtime + "\n********** Lord Morvek, the Velmoran v.3.3d **********\n\n";
  }

  TempTree tree;
  platform::FakeClock clock{run_test::kStartTime};
  ScriptedHost host;
};

TEST_F(LogTest, CtimeTextIsTheCForm) {
  EXPECT_EQ(CtimeText(run_test::kStartTime), kCtime);
  // The day is padded to two columns, hence two spaces before the 1.
  EXPECT_EQ(CtimeText(0), "Thu Jan  1 00:00:00 1970\n");
}

TEST_F(LogTest, WritesBeginAndEndInTextModeAboveThePreviousRuns) {
  WriteFile(tree.log(), "older run\r\n");
  // LogEntries is not set here, so the verbose line must not reach the file.
  RunLog({"  Call Log purged of entries 30 days old.\n\n"}, {"    verbose only\n"});
  EXPECT_EQ(ReadFile(tree.log()),
            Crlf(Block("  Call Log purged of entries 30 days old.\n\n")) + "older run\r\n");
  // The copy of the previous log must be gone once End has put its text behind the new block.
  EXPECT_FALSE(fs::exists(tree.backup() / "morvklog.bak"));
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LogTest, VerboseLevelByFirstLetter) {
  for (const char* entries : {"verbose", "Verbose", "Simple", "xyz"}) {
    TempTree::Set(section::LOGGING, key::LogEntries, entries);
    // Without this, the block of the previous pass would be carried over and break the exact
    // comparison.
    fs::remove(tree.log());
    RunLog({}, {"    item\n"});
    bool verbose = entries[0] == 'v' || entries[0] == 'V';
    EXPECT_EQ(ReadFile(tree.log()), Crlf(Block(verbose ? "    item\n" : ""))) << entries;
  }
}

TEST_F(LogTest, LogEventOffWritesNothingAndKeepsTheOldLog) {
  TempTree::Set(section::LOGGING, key::LogEvent, "no");
  WriteFile(tree.log(), "old\r\n");
  RunLog({"line\n"});
  EXPECT_EQ(ReadFile(tree.log()), "old\r\n");
}

TEST_F(LogTest, CarryOverFollowsThe1024CharacterRule) {
  TempTree::Set(section::LOGGING, key::LogFileSize, "1");
  // A previous log of 10 KB: 500 lines of "0123456789abcdefghi\r\n" (20 characters each
  // as read in text mode, 21 bytes on disk).
  std::string old_text;
  for (int i = 0; i < 500; ++i) old_text += "0123456789abcdefghi\n";
  WriteFile(tree.log(), Crlf(old_text));
  RunLog({});
  const std::string block = Crlf(Block());
  // The block takes less than 1024 bytes: one piece of 1024 characters is carried over.
  ASSERT_LT(block.size(), 1024u);
  // 1024 counts characters as read in text mode, newest text first: 51 lines of 20 make 1020, and
  // 4 more cut the next line at "0123". With a '\r' for each of the 51 newlines that is 1075 bytes
  // on disk, so the finished file is larger than 1 KB.
  EXPECT_EQ(ReadFile(tree.log()), block + Crlf(old_text.substr(0, 1024)));

  // A block that alone reaches the limit stays whole and nothing older is carried over.
  std::string big(1100, 'x');
  // The first run replaced the log, so the 10 KB text is put back to give this run something to
  // drop.
  WriteFile(tree.log(), Crlf(old_text));
  RunLog({big + "\n"});
  EXPECT_EQ(ReadFile(tree.log()), Crlf(Block(big + "\n")));
}

TEST_F(LogTest, LimitOfZeroOrNotANumberCarriesNothing) {
  for (const char* size : {"0", "-5", "abc"}) {
    TempTree::Set(section::LOGGING, key::LogFileSize, size);
    WriteFile(tree.log(), "old\r\n");
    RunLog({});
    EXPECT_EQ(ReadFile(tree.log()), Crlf(Block())) << size;
  }
}

TEST_F(LogTest, ABlockNeverEndedKeepsThePreviousLogForTheNextRun) {
  WriteFile(tree.log(), "old\r\n");
  EventLog log;
  log.Start(host, run_test::kStartTime);
  log.Line("  a line\n");
  // Close without End leaves the state of a killed run: a block with no END line, and the older
  // text still in the backup copy.
  log.Close();
  EXPECT_EQ(ReadFile(tree.log()), Crlf(std::string("\nBEGIN Lord Morvek System Event Log for ") +
                                       kCtime + "  a line\n"));
  EXPECT_EQ(ReadFile(tree.backup() / "morvklog.bak"), "old\r\n");
  // The next run puts that backup copy back behind the block (a killed run's) and carries
  // both.
  const std::string killed = ReadFile(tree.log());
  RunLog({});
  // `killed` was read from disk and already has CR LF, so it stays outside Crlf.
  EXPECT_EQ(ReadFile(tree.log()), Crlf(Block()) + killed + "old\r\n");
  EXPECT_FALSE(fs::exists(tree.backup() / "morvklog.bak"));
}

// A log name that would leave the backup directory is refused once, in the status line
// and the log, and the default name is used; a plain name stays.
TEST_F(LogTest, LogNamesThatLeaveTheBackupDirectory) {
  for (const char* bad : {"..\\..\\..\\escape.log", "../escape.log", "sub/x.log", "C:x.log", "..", ""}) {
    SCOPED_TRACE(bad);
    // An earlier pass's log would be carried over, and its text could satisfy the searches below
    // by itself.
    fs::remove(tree.log());
    // A fresh host per name, so that the count of one status below means once per run.
    host = ScriptedHost();
    TempTree::Set(section::LOGGING, key::LogFileName, bad);
    RunLog({"  line\n"});
    const std::string log = ReadFile(tree.log());
    EXPECT_NE(log.find("is not a plain file name in the backup directory; this log is morvek.log."),
              std::string::npos) << log;
    EXPECT_NE(log.find("  line\r\n"), std::string::npos);
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0], "LogFileName leaves the backup directory: logging to morvek.log...");
  }
  // Seen from the backup directory, "../escape.log" would land here.
  EXPECT_FALSE(fs::exists(tree.root() / "escape.log"));
  EXPECT_FALSE(fs::exists(tree.backup().parent_path().parent_path() / "escape.log"));
  host = ScriptedHost();
  TempTree::Set(section::LOGGING, key::LogFileName, "nightly.log");
  RunLog({});
  EXPECT_TRUE(fs::exists(tree.backup() / "nightly.log"));
  EXPECT_TRUE(host.statuses.empty());
}

TEST_F(LogTest, MissingLogDirectoryShowsTheBoxAndDisablesTheLog) {
  TempTree::Set(section::SYSTEM, key::BUDir, (tree.root() / "no-such-dir").string());
  EventLog log;
  log.Start(host, run_test::kStartTime);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Cannot create or open log file.");
  EXPECT_EQ(host.boxes[0].caption, "ERROR!");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kStop);
  EXPECT_FALSE(log.enabled());
  EXPECT_FALSE(log.verbose());
  // After a failed Start, Line and End must do nothing, and must not create the directory either.
  log.Line("x\n");
  log.End();
  EXPECT_FALSE(fs::exists(tree.root() / "no-such-dir"));
}

TEST_F(LogTest, DisplayLogStartsNotepadOnTheLog) {
  // WIN.INI [Programs] points Notepad at a script that records its arguments.
  const fs::path script = tree.root() / "notepad.sh";
  const fs::path seen = tree.root() / "notepad.args";
  // The script writes to a .tmp file and then renames it, so the awaited file appears only when it
  // is complete.
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen.string() + ".tmp'\nmv '" +
                        seen.string() + ".tmp' '" + seen.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  TempTree::WinIni("Programs", "Notepad", script.string());
  TempTree::Set(section::LOGGING, key::DisplayLog, "Yes");
  RunLog({});
  // Notepad runs as a separate process that may finish after End returns, so wait up to 500 x 10
  // ms, 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(seen));
  // The script prints one argument per line, so this exact match also shows that the log's path
  // was the only argument.
  EXPECT_EQ(ReadFile(seen), tree.backup().string() + "/morvek.log\n");
}

}  // namespace
