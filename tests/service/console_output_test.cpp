// What the console host writes in each output mode, on a fake clock: the quiet modes keep
// notes and boxes, drop the idle texts and let a busy run's status through at most once
// per progress interval (on a terminal redrawn in place instead); every mode writes
// every status text; on the journal's stream each line begins with its priority.
#include <gtest/gtest.h>

#include <sstream>

#include "morvek/host/console_host.h"
#include "morvek/host/run_control.h"
#include "platform/clock.h"

namespace morvek {
namespace {

class ConsoleOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_state.Reset();
    platform::SetClock(&clock);
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    run_state.Reset();
  }
  // The texts of one night: idle, a run with three statuses over 12 s and its summary.
  void Night(ConsoleHost& host) {
    host.ShowStatus("just waiting around...");
    run_state.busy_flag = 1;
    host.Note("maintenance run started");
    host.ShowStatus("purging BBS log...");
    clock.Advance(6);
    host.ShowStatus("purging read mail items...");
    clock.Advance(6);
    host.ShowStatus("purging unread mail items...");
    host.Note("  Call Log purged of entries\n 30 days old.\n\n");
    host.MessageBox("Unable to contact The Quarn", "System Error", BoxIcon::kStop, BoxButtons::kOk);
    run_state.busy_flag = 0;
    host.ShowStatus("just waiting around...");
  }
  platform::FakeClock clock{1766455197};
  std::ostringstream out;
};

TEST_F(ConsoleOutputTest, EachModeWritesItsLines) {
  struct Case {
    ConsoleOutput mode;
    const char* expected;
  };
  const Case cases[] = {
      {ConsoleOutput::kQuiet,
       "morvek: maintenance run started\n"
       "morvek: purging unread mail items...\n"
       "morvek: Call Log purged of entries 30 days old.\n"
       "morvek: [System Error] Unable to contact The Quarn\n"},
      {ConsoleOutput::kQuietTerminal,
       "morvek: maintenance run started\n"
       "\r\033[Kmorvek: purging BBS log..."
       "\r\033[Kmorvek: purging read mail items..."
       "\r\033[Kmorvek: purging unread mail items..."
       "\r\033[Kmorvek: Call Log purged of entries 30 days old.\n"
       "morvek: [System Error] Unable to contact The Quarn\n"},
      {ConsoleOutput::kEvery,
       "morvek: just waiting around...\n"
       "morvek: maintenance run started\n"
       "morvek: purging BBS log...\n"
       "morvek: purging read mail items...\n"
       "morvek: purging unread mail items...\n"
       "morvek: Call Log purged of entries 30 days old.\n"
       "morvek: [System Error] Unable to contact The Quarn\n"
       "morvek: just waiting around...\n"},
  };
  for (const Case& c : cases) {
    out.str("");
    ConsoleHost host(out, c.mode);
    Night(host);
    EXPECT_EQ(out.str(), c.expected) << static_cast<int>(c.mode);
  }
}

// On the journal's stream each line carries its priority: progress 6, a start or summary
// 5 (the default of a note), a skipped file 4, a Stop box and a failed end 3.
TEST_F(ConsoleOutputTest, TheJournalGetsEachLinesPriority) {
  ConsoleHost host(out, ConsoleOutput::kQuiet, /*journal=*/true);
  Night(host);
  host.Note("cannot read file.qrd, skipped...", platform::Priority::kWarning);
  host.MessageBox("Disk nearly full", "Warning", BoxIcon::kExclamation, BoxButtons::kOk);
  host.Note("system event did not complete", platform::Priority::kError);
  EXPECT_EQ(out.str(),
            "<5>morvek: maintenance run started\n"
            "<6>morvek: purging unread mail items...\n"
            "<5>morvek: Call Log purged of entries 30 days old.\n"
            "<3>morvek: [System Error] Unable to contact The Quarn\n"
            "<4>morvek: cannot read file.qrd, skipped...\n"
            "<4>morvek: [Warning] Disk nearly full\n"
            "<3>morvek: system event did not complete\n");
}

// A status line that repeats the note just written (a setting said at start and kept in
// the status line) is written once, in every mode.
TEST_F(ConsoleOutputTest, AStatusThatRepeatsTheNoteIsNotWrittenAgain) {
  for (ConsoleOutput mode : {ConsoleOutput::kQuiet, ConsoleOutput::kEvery}) {
    out.str("");
    ConsoleHost host(out, mode);
    host.Note("SCHEDULER Time=25:99 is not a time of day");
    host.ShowStatus("SCHEDULER Time=25:99 is not a time of day");
    EXPECT_EQ(out.str(), "morvek: SCHEDULER Time=25:99 is not a time of day\n");
  }
}

}  // namespace
}  // namespace morvek
