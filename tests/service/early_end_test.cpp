// The account of a night that ends early, through the real program against quarn-sim:
// a stop signal in the middle of the caller loop, with a server that answers and with
// one that takes far too long, and the event log of a night the server was down.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "morvek/report/record_json.h"
#include "morvek/settings/settings.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"
#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;

constexpr char kHaltedLine[] = "  Run halted by the sysop; nothing more purged.\r\n";

class EarlyEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Generate(500, 60, 20);  // well over 100 callers inactive for 30 days
    backup = UseBoard(dir);
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgNoCall, "Yes"));
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAWOL, "30"));
    ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
    ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEntries, "Verbose"));
  }
  std::string Log() const { return morvek_test::ReadFile(backup + "/morvek.log"); }
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  // The start times of the log's entries, newest first.
  static std::vector<std::string> Begins(const std::string& log) {
    std::vector<std::string> begins;
    const std::regex begin("BEGIN Lord Morvek System Event Log for ([^\r]*)");
    for (std::sregex_iterator it(log.begin(), log.end(), begin), end; it != end; ++it)
      begins.push_back((*it)[1]);
    return begins;
  }
  int JournalCount(const std::string& word) const {
    std::vector<std::string> lines = dir.JournalLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(word) != std::string::npos;
    }));
  }
  // Waits (at most 60 s) until the journal holds the first deletion of a caller.
  bool WaitForFirstDeletion() const {
    for (int waited = 0; waited < 60000; waited += 10) {
      if (JournalCount("delete(USER,") > 0) return true;
      ::usleep(10000);
    }
    return false;
  }

  SimDir dir;
  std::string backup;
};

// With a server that answers each command in 50 ms, a stop in the caller loop lets the
// loop finish: every deletion sent is answered, in the journal, logged and counted.
TEST_F(EarlyEndTest, AStopInTheCallerLoopLetsAnAnsweringServerFinishIt) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "50"});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless"}, kBeforeTwo);
  ASSERT_TRUE(WaitForFirstDeletion()) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();

  const std::string log = Log();
  const int deleted = JournalCount("delete(USER,");
  EXPECT_EQ(deleted, 100);  // the whole loop
  EXPECT_EQ(Count(log, "    Purging inactive caller #"), deleted) << log;
  EXPECT_NE(log.find("  Total " + std::to_string(deleted) + " inactive callers purged."),
            std::string::npos)
      << log;
  EXPECT_NE(morvek.Output().find("Total " + std::to_string(deleted) + " inactive callers"),
            std::string::npos)
      << morvek.Output();
  EXPECT_NE(log.find(kHaltedLine), std::string::npos) << log;
  EXPECT_EQ(log.find("END Log File for"), std::string::npos) << log;
}

// With a server that takes a minute per answer, the wait for the deletion under way ends
// a second after the stop: the run ends halted there, and the log claims nothing that
// was not answered; it names the deletion that went out unanswered.
TEST_F(EarlyEndTest, AStopWhileTheServerTakesTooLongEndsTheRunWithoutClaims) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "60000"});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless", "--verbose"}, kBeforeTwo);
  ASSERT_TRUE(morvek.WaitForLines("purging inactive caller #", 1)) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();
  EXPECT_NE(morvek.Output().find("maintenance run halted"), std::string::npos) << morvek.Output();

  const std::string log = Log();
  EXPECT_FALSE(std::regex_search(log, std::regex("Purging inactive caller #[0-9]+\\."))) << log;
  EXPECT_EQ(Count(log, ": sent, no answer before the run stopped;"), 1) << log;
  EXPECT_EQ(log.find("inactive callers purged"), std::string::npos) << log;
  EXPECT_NE(log.find(kHaltedLine), std::string::npos) << log;
  EXPECT_EQ(log.find("END Log File for"), std::string::npos) << log;
  EXPECT_EQ(JournalCount("delete(USER,"), 0);  // the server is still on its first answer
}

// With a server that takes three seconds per answer, a stop after the first deletion
// ends the run with a deletion sent and unanswered (the stop's grace is one second): the
// log names it as sent without an answer, the record counts it apart from what was
// purged, --report says so, and the server, which answers it after Morvek has ended,
// carried it out.
TEST_F(EarlyEndTest, ACommandSentAndUnansweredAtTheStopIsSaid) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "3000"});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless"}, kBeforeTwo);
  ASSERT_TRUE(WaitForFirstDeletion()) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();

  const std::string log = Log();
  const std::regex unanswered(
      "    Purging inactive caller #([0-9]+): sent, no answer before the run stopped; the "
      "server may have carried it out\\.\r\n  Run halted by the sysop");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, unanswered)) << log;
  const std::string id = m[1];
  EXPECT_EQ(Count(log, ": sent, no answer"), 1) << log;
  const int answered = Count(log, "    Purging inactive caller #") - 1;
  EXPECT_GE(answered, 1) << log;
  EXPECT_NE(morvek.Output().find("morvek: Purging inactive caller #" + id + ": sent, no answer"),
            std::string::npos)
      << morvek.Output();

  // The server answers the deletion after the run's end (at most 60 s).
  for (int waited = 0; waited < 60000 && JournalCount("delete(USER," + id + ")") == 0; waited += 10)
    ::usleep(10000);
  EXPECT_EQ(JournalCount("delete(USER," + id + ")"), 1);
  EXPECT_EQ(JournalCount("delete(USER,"), answered + 1);

  report::RunRecord record;
  ASSERT_TRUE(report::ParseRecord(morvek_test::ReadFile(backup + "/morvek-report.json"), &record));
  EXPECT_EQ(record.Purged().at(Item::kUsers), answered);
  EXPECT_EQ(record.Unanswered().at(Item::kUsers), 1);
  std::string history_line;
  std::istringstream history(morvek_test::ReadFile(backup + "/morvek-history.jsonl"));
  std::getline(history, history_line);
  EXPECT_NE(history_line.find("\"unanswered\":{\"users\":1}"), std::string::npos) << history_line;

  const std::string out = dir.root() + "/report.txt";
  MorvekProcess report({"--headless", "--report"}, "", out);
  EXPECT_EQ(report.Wait(), 3) << report.Output();
  const std::string text = morvek_test::ReadFile(out);
  EXPECT_NE(text.find("; unanswered 1 caller (sent; the server may have carried it out)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Purge Inactive User(s): purged " + std::to_string(answered) +
                      (answered == 1 ? " caller" : " callers") + "; unanswered 1 caller, "),
            std::string::npos)
      << text;
}

// Three good nights, a night the server is down, a good night: the log holds all five
// accounts, newest first, the fourth with the line that says why it stopped.
TEST_F(EarlyEndTest, ANightWithTheServerDownKeepsTheEarlierAccounts) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgNoCall, "No"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
  ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogFileSize, "8"));
  const int64_t first = std::stoll(kBeforeTwo);
  auto night = [&](int n, int expected_status) {
    MorvekProcess morvek({"-E", "--headless"}, std::to_string(first + n * 86400));
    EXPECT_EQ(morvek.Wait(), expected_status) << "night " << n << ": " << morvek.Output();
  };
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    for (int n = 0; n < 3; ++n) night(n, 0);
  }
  night(3, 2);
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    night(4, 0);
  }

  const std::string log = Log();
  EXPECT_LE(log.size(), 8u * 1024) << log;
  EXPECT_FALSE(std::filesystem::exists(backup + "/morvklog.bak"));
  EXPECT_EQ(Begins(log),
            (std::vector<std::string>{"Sat Dec 27 01:59:57 2025", "Fri Dec 26 01:59:57 2025",
                                      "Thu Dec 25 01:59:57 2025", "Wed Dec 24 01:59:57 2025",
                                      "Tue Dec 23 01:59:57 2025"}))
      << log;
  EXPECT_EQ(Count(log, "END Log File for"), 4) << log;
  const size_t down = log.find("Fri Dec 26 01:59:57 2025");
  const std::string entry = log.substr(down, log.find("BEGIN", down) - down);
  EXPECT_NE(entry.find("  Unable to contact The Quarn; run stopped, nothing purged.\r\n"),
            std::string::npos)
      << entry;
  EXPECT_EQ(entry.find("END Log File for"), std::string::npos) << entry;
}

// A run killed in the middle (no chance to end its log) leaves the earlier accounts in
// morvklog.bak alone; the next run puts them back behind the killed run's entry.
TEST_F(EarlyEndTest, ARunKilledInTheMiddleLosesNoEarlierAccount) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgNoCall, "No"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
  const int64_t first = std::stoll(kBeforeTwo);
  auto good_night = [&](int n) {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    MorvekProcess morvek({"-E", "--headless"}, std::to_string(first + n * 86400));
    EXPECT_EQ(morvek.Wait(), 0) << "night " << n << ": " << morvek.Output();
  };
  good_night(0);
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "60000"});
    ASSERT_TRUE(sim.ready());
    MorvekProcess morvek({"-E", "--headless", "--verbose"}, std::to_string(first + 86400));
    ASSERT_TRUE(morvek.WaitForLines("purging BBS log...", 1)) << morvek.Output();
    EXPECT_EQ(morvek.Wait(SIGKILL), -1);
  }
  EXPECT_TRUE(std::filesystem::exists(backup + "/morvklog.bak"));
  good_night(2);

  const std::string log = Log();
  EXPECT_FALSE(std::filesystem::exists(backup + "/morvklog.bak"));
  EXPECT_EQ(Begins(log),
            (std::vector<std::string>{"Thu Dec 25 01:59:57 2025", "Wed Dec 24 01:59:57 2025",
                                      "Tue Dec 23 01:59:57 2025"}))
      << log;
  EXPECT_EQ(Count(log, "END Log File for"), 2) << log;
}

}  // namespace
}  // namespace morvek
