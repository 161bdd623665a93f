// The maintenance run against a stand-in server on a thread: the journal of commands and
// requests, the log and the host's texts and boxes, event by event.
#include <sys/xattr.h>

#include <algorithm>

#include "morvek/service/conclude.h"
#include "morvek/run/events.h"
#include "morvek/run/run_maintenance.h"
#include "morvek/run/run_texts.h"
#include "platform/dos_path.h"
#include "run_fixture.h"
#include "tests/dde/bus_fixture.h"

namespace {

using namespace morvek;
using run_test::BaseImage;
using run_test::DaysAgo;
using run_test::FakeQuarn;
using run_test::FileBody;
using run_test::kNow;
using run_test::MessageBody;
using run_test::ReadFile;
using run_test::TempTree;
using run_test::UserBody;
using run_test::WriteFile;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Gives the plain decimal text that the expected commands need. The argument is unsigned, so a
// negative id passed here would come out as a large positive number.
std::string U(uint32_t v) { return std::to_string(v); }

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempTree::Set(section::LOGGING, key::LogEvent, "Yes");
    TempTree::Set(section::LOGGING, key::LogEntries, "Verbose");
  }
  report::Outcome Run() {
    return run_test::RunAt(host, [](Host& h) { return RunMaintenance(h).outcome; });
  }
  // The log as read in text mode.
  std::string Log() {
    std::string raw = ReadFile(tree.log()), out;
    for (size_t i = 0; i < raw.size(); ++i)
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
    return out;
  }
  static std::string Begin() {
    return "\nBEGIN Lord Morvek System Event Log for Tue Nov 14 22:14:00 2023\n";
  }
  static std::string Block(const std::string& lines) {
    return Begin() + lines +
           "END Log File for Tue Nov 14 22:14:00 2023\n\n********** Lord Morvek, the Velmoran "
           "v.3.3d **********\n\n";
  }
  Lines Commands() { return quarn->Commands(); }
  // A fresh server (the old one goes first: one socket name) and a fresh host.
  void Restart() {
    quarn.reset();
    quarn = std::make_unique<FakeQuarn>();
    host = ScriptedHost();
  }

  // Members are built in this order and destroyed in reverse, so the tree exists before the server
  // starts and is still there while the server shuts down.
  TempTree tree;
  std::unique_ptr<FakeQuarn> quarn = std::make_unique<FakeQuarn>();
  ScriptedHost host;
};

// --- the driver ---

TEST_F(RunTest, EverySwitchOffWritesBeginAndEndAndSendsNothing) {
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_TRUE(quarn->Journal().empty());
  EXPECT_EQ(Log(), Block(""));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.statuses.empty());
  EXPECT_FALSE(host.frame_destroyed);
  EXPECT_TRUE(host.falls.empty());
}

TEST_F(RunTest, ServerUnreachable) {
  quarn->Stop();
  TempTree::Event(key::PurgLog, "Yes");
  run_state.run_once = 1;
  EXPECT_EQ(Run(), report::Outcome::kUnreachable);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Unable to contact The Quarn");
  EXPECT_EQ(host.boxes[0].caption, "System Error");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kStop);
  EXPECT_EQ(Log(), Begin() + "  No server answered service QUARN in the rendezvous directory " +
                       std::getenv("DDE_DIR") + " (from $DDE_DIR).\n" + text::kLogUnreachable);
  EXPECT_FALSE(host.frame_destroyed);
  EXPECT_TRUE(host.statuses.empty());
}

// A reply frame that the bus refuses ends the conversation: the run stops there as a
// lost one, claims nothing for the events it did not finish and sends nothing more.
TEST_F(RunTest, AMalformedReplyLosesTheConversation) {
  quarn->Stop();
  quarn.reset();
  TempTree::Event(key::PurgLog, "Yes");
  TempTree::Event(key::PurgRMail, "Yes");
  int executes = 0;
  {
    dde_test::RawServer raw(tree.dde().string(), "quarn", [&](int fd) {
      platform::dde::Message m;
      dde_test::ReadFrame(fd, &m);
      dde_test::WriteMessage(fd, platform::dde::Message::AckInitiate("QUARN", "QUARN"));
      while (dde_test::ReadFrame(fd, &m)) {
        if (m.number != platform::dde::kExecute) continue;
        ++executes;
        dde_test::WriteBytes(fd, std::string("\x04\x00\x00\x00\xE5\x03\x00\x00", 8));  // a DATA cut short
      }
    });
    EXPECT_EQ(Run(), report::Outcome::kLost);
  }
  EXPECT_EQ(executes, 1);
  EXPECT_EQ(Log(), Begin() + "  Lost the connection to The Quarn during the call log purge; run "
                             "stopped, nothing more purged.\n\n");
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.back(),
            "lost The Quarn during the call log purge: run stopped");
}

TEST_F(RunTest, CompletedRunEndsTheProgramInRunOnceModeAndResumesTheFall) {
  run_state.Reset();
  auto result = run_test::RunAt(host, [](Shell& h) {
    run_state.run_once = 1;
    run_state.fall_direction = 4;
    const report::RunRecord run = RunMaintenance(h);
    Conclude(h, run);  // the caller reacts to the outcome
    return run.outcome;
  });
  EXPECT_EQ(result, report::Outcome::kCompleted);
  EXPECT_TRUE(host.frame_destroyed);
  EXPECT_EQ(host.falls, std::vector<int>{4});
  EXPECT_EQ(run_state.fooling_flag, 1);
}

TEST_F(RunTest, HaltBeforeTheFirstEventClosesTheLogWithoutEnd) {
  TempTree::Event(key::PurgLog, "Yes");
  auto result = run_test::RunAt(host, [](Shell& h) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
    run_state.run_once = 1;
    const report::RunRecord run = RunMaintenance(h);
    Conclude(h, run);
    return run.outcome;
  });
  EXPECT_EQ(result, report::Outcome::kHalted);
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(host.quit_posted);
  EXPECT_EQ(host.quit_status, ExitStatus::kHalted);  // every mode: a halted run ends with 3
  EXPECT_FALSE(host.frame_destroyed);
  EXPECT_EQ(Log(), Begin() + text::kLogHalted);
}

// --- events 1 to 3 ---

TEST_F(RunTest, CallLogAndMailPurges) {
  struct Case {
    std::string_view on, age_key;
    const char* age;
    std::string command, status, log;
  };
  const Case cases[] = {
      {key::PurgLog, key::PurgLogAge, "30", "[purgelog(" + U(kNow - 43200) + ")]",
       "purging BBS log...", "  Call Log purged of entries 30 days old.\n\n"},
      {key::PurgRMail, key::PurgRMailAge, "30", "[purgemail(" + U(kNow - 43200) + ",1000000000)]",
       "purging read mail items...", "  Read Mail Items older than 30 days purged.\n\n"},
      {key::PurgUMail, key::PurgUMailAge, "abc", "[purgemail(1000000000," + U(kNow) + ")]",
       "purging unread mail items...", "  Unread Mail Items older than 0 days purged.\n\n"},
      {key::PurgLog, key::PurgLogAge, "12345", "[purgelog(" + U(kNow - 1234 * 1440) + ")]",
       "purging BBS log...", "  Call Log purged of entries 1234 days old.\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (auto k : {key::PurgLog, key::PurgRMail, key::PurgUMail}) TempTree::Event(k, "No");
    TempTree::Event(c.on, "yes");
    TempTree::Event(c.age_key, c.age);
    Restart();
    fs::remove(tree.log());
    EXPECT_EQ(Run(), report::Outcome::kCompleted);
    EXPECT_EQ(Commands(), Lines{c.command});
    EXPECT_EQ(host.statuses, Lines{c.status});
    EXPECT_EQ(Log(), Block(c.log));
  }
}

// --- event 4 ---

class UserEventTest : public RunTest {
 protected:
  // Writes the given records as the complete user base. A test may call it again to replace the
  // set that SetUp wrote, as the scan test with 150 users does.
  void Users(const std::vector<std::string>& bodies) {
    BaseImage image(BaseImage::kUserRule);
    for (const auto& b : bodies) image.Add(b);
    image.Write(tree.data() / "user.qrd");
  }
  void SetUp() override {
    RunTest::SetUp();
    TempTree::Event(key::PurgAWOL, "90");
    // With PurgAWOL at 90, a last call 100 days ago lies before the cutoff and one 10 days ago
    // after it. A negative count in DaysAgo gives a time in the future, so DaysAgo(-5) is a
    // membership with five days left.
    const uint32_t old = DaysAgo(100), recent = DaysAgo(10);
    Users({
        UserBody(1, old, old, kNoExpiry),          // inactive non-member
        UserBody(2, old, old, DaysAgo(-5)),        // inactive but a member: kept
        UserBody(3, recent, recent, DaysAgo(1)),   // expired member
        UserBody(4, old, old, DaysAgo(1)),         // inactive, expired: deleted only
        UserBody(0, old, old, kNoExpiry),          // id 0 is never deleted
        UserBody(5, old, recent, kNoExpiry),       // called lately
        UserBody(6, old, DaysAgo(90), kNoExpiry),  // exactly at the cutoff: not before it
        UserBody(7, old, old, kNow),               // expiring now: still a member
        UserBody(9, old, old, kNoExpiry, 65535),   // many calls once: no rate test keeps it
    });
  }
};

TEST_F(UserEventTest, InactiveCallersAndExpiredMembers) {
  TempTree::Event(key::PurgNoCall, "Yes");
  TempTree::Event(key::ExpMemChek, "Yes");
  TempTree::Event(key::ExpMemSFlag, "A, B");
  TempTree::Event(key::ExpMemCFlag, ",C");
  TempTree::Event(key::ModExpDays, "30");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{
                            "[delete(USER,1)]",
                            "[delete(USER,4)]",
                            "[delete(USER,9)]",
                            "[setflag(3,A)]",
                            "[setflag(3,B)]",
                            "[clearflag(3,)]",
                            "[clearflag(3,C)]",
                            "[set(USER,3,DayTime=10,DayByte=10,FileRatio=10,ByteRatio=10,"
                            "Expiration=2147483648)]",
                            "[set(USER,3,Expiration=" + U(kNow + 43200) + ")]",
                        }));
  EXPECT_EQ(host.statuses, (Lines{"collecting caller information...", "purging inactive caller #1...",
                                  "purging inactive caller #4...", "purging inactive caller #9...",
                                  "resetting expired member #3..."}));
  EXPECT_EQ(Log(), Block("    Purging inactive caller #1.\n    Purging inactive caller #4.\n"
                         "    Purging inactive caller #9.\n"
                         "  Total 3 inactive callers purged.\n\n"
                         "    Resetting expired membership #3.\n"
                         "  Total 1 expired memberships reset.\n\n"));
}

TEST_F(UserEventTest, MembershipSettings) {
  struct Case {
    const char* name;
    const char* mod_days;
    const char* add;  // nullptr: key absent (reads as Yes)
    const char* day_time;
    Lines commands;
  };
  const std::string limits =
      "[set(USER,3,DayTime=10,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=2147483648)]";
  const std::string limits4 =
      "[set(USER,3,DayTime=1234,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=2147483648)]";
  const Case cases[] = {
      {"add, key absent", "30", nullptr, "10", {limits, "[set(USER,3,Expiration=" + U(kNow + 43200) + ")]"}},
      {"subtract", "30", "No", "10", {limits, "[set(USER,3,Expiration=" + U(kNow - 43200) + ")]"}},
      {"no new date", "0", "Yes", "10", {limits}},
      {"empty limit text is sent", "0", "Yes", "",
       {"[set(USER,3,DayTime=,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=2147483648)]"}},
      {"a limit with more than digits never reaches the server", "30", "Yes", "1)]",
       {"[set(USER,3,Expiration=" + U(kNow + 43200) + ")]"}},
      {"a cut limit", "0", "Yes", "12345", {limits4}},
  };
  TempTree::Event(key::ExpMemChek, "Yes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree::Event(key::ModExpDays, c.mod_days);
    TempTree::Event(key::ExpMemTimeDay, c.day_time);
    if (c.add) TempTree::Event(key::AddModToExp, c.add);
    Restart();
    fs::remove(tree.log());
    EXPECT_EQ(Run(), report::Outcome::kCompleted);
    Lines user3;  // user 4 is reset too (PurgNoCall is off, nobody is deleted)
    for (const auto& cmd : Commands())
      if (cmd.find("(USER,4") == std::string::npos) user3.push_back(cmd);
    EXPECT_EQ(user3, c.commands);
    const std::string log = Log();
    EXPECT_EQ(log.find("inactive callers purged"), std::string::npos);
    const bool refused = std::string(c.day_time) == "1)]";
    EXPECT_EQ(log.find("Membership limits not sent") != std::string::npos, refused);
    // Users 3 and 4 are expired; the total counts only limits that were sent.
    EXPECT_NE(log.find(refused ? "  Total 0 expired memberships reset."
                               : "  Total 2 expired memberships reset."),
              std::string::npos)
        << log;
    EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(),
                         "membership limits hold more than digits: limits not sent..."),
              refused ? 1 : 0);
  }
}

TEST_F(UserEventTest, ScanStopsAtOneHundredAndHaltWaitsForTheScanToEnd) {
  std::vector<std::string> bodies;
  for (uint32_t id = 1; id <= 150; ++id) bodies.push_back(UserBody(id, 1, 1, kNoExpiry));
  Users(bodies);
  TempTree::Event(key::PurgNoCall, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  Lines c = Commands();
  ASSERT_EQ(c.size(), 100u);
  EXPECT_EQ(c.back(), "[delete(USER,100)]");
  EXPECT_NE(Log().find("  Total 100 inactive callers purged.\n\n"), std::string::npos);

  // A halt asked for at the first record takes effect after the whole scan; the log
  // says so above the completed run's entry.
  const std::string completed = Log();
  Restart();
  host.on_pump = [] { run_state.halt_flag = 1; };
  EXPECT_EQ(Run(), report::Outcome::kHalted);
  EXPECT_EQ(host.pumps, 100);  // every record up to the full list, then the check
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(host.quit_posted);
  EXPECT_EQ(Log(), Begin() + text::kLogHalted + completed);
}

TEST_F(UserEventTest, HaltWhileDeletingTakesEffectAfterTheLastCaller) {
  TempTree::Event(key::PurgNoCall, "Yes");
  TempTree::Event(key::ExpMemChek, "Yes");
  host.on_pump = [this] {
    if (!host.statuses.empty() && host.statuses.back().rfind("purging inactive", 0) == 0)
      run_state.halt_flag = 1;
  };
  EXPECT_EQ(Run(), report::Outcome::kHalted);
  EXPECT_EQ(Commands(), (Lines{"[delete(USER,1)]", "[delete(USER,4)]", "[delete(USER,9)]"}));
  EXPECT_NE(Log().find("  Total 3 inactive callers purged.\n\n"), std::string::npos);
}

TEST_F(UserEventTest, MissingUserBase) {
  fs::remove(tree.data() / "user.qrd");
  TempTree::Event(key::PurgNoCall, "Yes");
  TempTree::Event(key::ExpMemChek, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Unable to open the user base.");
  EXPECT_EQ(host.boxes[0].caption, "System Error");
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Log(), Block("  Total 0 inactive callers purged.\n\n  Total 0 expired memberships reset.\n\n"));
}

// --- events 5 to 7 ---

class MessageEventTest : public RunTest {
 protected:
  // Starts a new page after every per_page records; the test on i keeps the first page from being
  // left empty. The default of 1000 puts the short lists on a single page, so only the batch test
  // passes a smaller number.
  void Messages(const std::vector<std::string>& bodies, size_t per_page = 1000) {
    BaseImage image(BaseImage::kBaseRule);
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (i > 0 && i % per_page == 0) image.NewPage();
      image.Add(bodies[i]);
    }
    image.Write(tree.data() / "message.qrd");
  }
};

TEST_F(MessageEventTest, OldMessagesAndTheSubjectsLeftEmpty) {
  const uint32_t old = DaysAgo(40), recent = DaysAgo(5);
  Messages({
      MessageBody(1, 10, 7, old),     // subject 10: only old messages
      MessageBody(2, 10, 7, old),
      MessageBody(3, 20, 7, old),     // subject 20 kept alive by message 4
      MessageBody(4, 20, 7, recent),
      MessageBody(100000, 30, 7, old),                        // id out of bounds
      MessageBody(5, 50000, 7, old),                          // subject out of bounds
      MessageBody(6, 40, 7, DaysAgo(30 + 3000)),              // 3000 days before the cutoff
      MessageBody(7, 40, 7, DaysAgo(30 + 2999)),
      MessageBody(8, 40, 7, DaysAgo(30)),                     // at the cutoff: keeps 40
  });
  TempTree::Event(key::PurgAllMssg, "Yes");
  TempTree::Event(key::PurgAllMssgAge, "30");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{"[delete(message,1)]", "[delete(message,2)]", "[delete(message,3)]",
                               "[delete(message,7)]", "[delete(subject,10)]"}));
  EXPECT_EQ(host.statuses.front(), "collecting old messages...");
  EXPECT_EQ(host.statuses[1], "collecting empty subjects...");
  EXPECT_EQ(Log(), Block("    Purging public message #1.\n    Purging public message #2.\n"
                         "    Purging public message #3.\n    Purging public message #7.\n"
                         "    Purging empty subject #10.\n"
                         "  4 Public Message Items and associated Empty Subjects older than 30 "
                         "days purged.\n\n"));
}

TEST_F(MessageEventTest, TwoBatchesOfOldMessagesOverSeveralPages) {
  std::vector<std::string> bodies;
  for (uint32_t id = 1; id <= 150; ++id) bodies.push_back(MessageBody(id, 1000 + id, 7, DaysAgo(1000)));
  Messages(bodies, 40);  // pages of 40: the 100th pick lies in page 3, which ends at 120
  TempTree::Event(key::PurgAllMssg, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  Lines c = Commands();
  ASSERT_EQ(c.size(), 260u);  // 100 + 100 subjects, then 30 + 30
  EXPECT_EQ(c[99], "[delete(message,100)]");
  EXPECT_EQ(c[199], "[delete(subject,1100)]");
  EXPECT_EQ(c[200], "[delete(message,121)]");
  EXPECT_EQ(c[259], "[delete(subject,1150)]");
  const std::string log = Log();
  const std::string first = "  100 Public Message Items and associated Empty Subjects older than 999 days purged.\n\n";
  const std::string second = "  30 Public Message Items and associated Empty Subjects older than 999 days purged.\n\n";
  ASSERT_NE(log.find(first), std::string::npos);
  EXPECT_GT(log.find(second), log.find(first));
}

TEST_F(MessageEventTest, DeadMessagesKeepSubjectsOfKnownUsers) {
  Messages({
      MessageBody(1, 10, 0xFFFFFFFFu, 1),  // subject 10 has no known user: deleted
      MessageBody(2, 20, 0xFFFFFFFFu, 1),
      MessageBody(3, 20, 5, 1),            // user 5 is known: keeps subject 20
      MessageBody(4, 30, 6, 1),            // user 6 is not known, but nothing was picked
  });
  quarn->Item("USER Handle id==5", "Someone");
  TempTree::Event(key::SilenceInfidels, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{"[delete(message,1)]", "[delete(message,2)]", "[delete(subject,10)]"}));
  // Ids go out signed: the author 0xFFFFFFFF is asked for as -1, once per batch.
  EXPECT_EQ(quarn->Requests("USER Handle id==-1"), 1);
  EXPECT_EQ(host.statuses, (Lines{"collecting dead messages...", "collecting dead subjects...",
                                  "purging dead message #1...", "purging dead message #2...",
                                  "purging dead subject #10..."}));
  EXPECT_EQ(Log(), Block("    Purging dead message #1.\n    Purging dead message #2.\n"
                         "    Purging dead subject #10.\n"
                         "  2 dead Public Message Items and associated Empty Subjects purged.\n\n"));
}

TEST_F(MessageEventTest, FilteredByConference) {
  const uint32_t old = DaysAgo(1000);
  Messages({
      MessageBody(1, 10, 7, old),  // conference 5
      MessageBody(2, 11, 7, old),  // conference 51
      MessageBody(3, 12, 7, old),  // no reply
      MessageBody(4, 13, 7, DaysAgo(5000)),  // conference 5, no 3000-day bound here
  });
  quarn->Item("SUBJECT ConfID id==10", "5");
  quarn->Item("SUBJECT ConfID id==11", "51");
  quarn->Item("SUBJECT ConfID id==13", "5");
  TempTree::Event(key::PurgFilterMssg, "Yes");
  TempTree::Event(key::MssgFilterList, "1;5;12");
  struct Case {
    const char* include;
    Lines commands;
  };
  const Case cases[] = {
      {"Yes", {"[delete(message,1)]", "[delete(message,4)]", "[delete(subject,10)]", "[delete(subject,13)]"}},
      {"No", {"[delete(message,2)]", "[delete(subject,11)]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.include);
    TempTree::Event(key::IncludeConfList, c.include);
    Restart();
    quarn->Item("SUBJECT ConfID id==10", "5");
    quarn->Item("SUBJECT ConfID id==11", "51");
    quarn->Item("SUBJECT ConfID id==13", "5");
    host = ScriptedHost();
    EXPECT_EQ(Run(), report::Outcome::kCompleted);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(host.statuses[0], "collecting empty messages (filtered)...");
    EXPECT_EQ(host.statuses[1], "collecting empty subjects (filtered)...");
  }
  EXPECT_NE(Log().find("  1 Public Message Items and associated Empty Subjects (filtered), older "
                       "than 999 days purged.\n\n"),
            std::string::npos);
}

TEST_F(MessageEventTest, HaltDuringTheSubjectPassStopsBeforeAnyDeletion) {
  Messages({MessageBody(1, 10, 7, 1), MessageBody(2, 10, 7, 1)});
  TempTree::Event(key::PurgAllMssg, "Yes");
  host.on_pump = [this] {
    if (host.statuses.back() == "collecting empty subjects...") run_state.halt_flag = 1;
  };
  EXPECT_EQ(Run(), report::Outcome::kHalted);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MessageEventTest, MissingOrEmptyMessageBase) {
  TempTree::Event(key::PurgAllMssg, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Unable to open the message base.");
  // A base of page 0 only: the event ends at once, without a summary.
  Messages({});
  host = ScriptedHost();
  fs::remove(tree.log());
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(Log(), Block(""));
}

// --- events 8 to 10 ---

class FileEventTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // Each directory stands for one DOS drive, joined to its letter by the settings below. Drive Q
    // gets none, so library 4 points at a drive that does not exist. Library directories are not
    // made here; one comes into being when a file is written into it.
    for (const char* d : {"c", "a", "n"}) fs::create_directories(tree.root() / d);
    TempTree::WinIni("Drives", "C", (tree.root() / "c").string());
    TempTree::WinIni("Drives", "A", (tree.root() / "a").string());
    TempTree::WinIni("Drives", "N", (tree.root() / "n").string());
    TempTree::WinIni("DriveTypes", "A", "removable");
    TempTree::WinIni("DriveTypes", "N", "remote");
    Library(1, "C:\\LIB1");
    Library(2, "A:\\FLOPPY");
    Library(3, "N:\\NET");
    Library(4, "Q:\\NOWHERE");
    Library(5, "C:\\");
    // 37 begins with 3 and ends with 7, so it shows whether the filter list "3;7" is compared
    // entry by entry.
    Library(37, "C:\\LIB37");
    Library(7, "C:\\LIB7");
  }
  // A library: its server reply and its directory on the mapped drive.
  void Library(uint32_t id, const std::string& dos_path) {
    libraries_[id] = dos_path;
    quarn->Item("LIBRARY Path id==" + U(id), dos_path);
  }
  // Turns the DOS path into the directory behind it: "C:\LIB1" becomes c/LIB1 under the tree, and
  // "C:\" becomes c itself. The id must have been passed to Library before; for an unknown one the
  // map yields an empty string, and substr(3) throws.
  fs::path HostDir(uint32_t library) {
    std::string p = libraries_[library];
    std::string rest = p.substr(3);
    fs::path dir = tree.root() / std::string(1, static_cast<char>(std::tolower(p[0])));
    if (!rest.empty()) dir /= rest;
    return dir;
  }
  // A file record, its name reply and (when on_disk) the file itself.
  void File(uint32_t id, uint32_t library, int16_t downloads, uint32_t date, bool on_disk = true,
            std::string name = "") {
    // File 12 without a name of its own is called F12.ZIP, the pattern the tests use when they
    // register names again.
    if (name.empty()) name = "F" + U(id) + ".ZIP";
    // This only collects the record. The base is written by WriteBase, or by the test itself,
    // after the last File call, and the records keep the order of the calls.
    records_.push_back(FileBody(id, library, downloads, date));
    quarn->Item("FILE Name id==" + U(id), name);
    // HostDir is called only for files on disk, so a record may name a library that was never
    // registered, such as 50000, as long as on_disk is false.
    if (on_disk) WriteFile(HostDir(library) / name, "data");
  }
  void WriteBase() {
    BaseImage image(BaseImage::kBaseRule);
    for (const auto& r : records_) image.Add(r);
    image.Write(tree.data() / "file.qrd");
  }
  // Hides the base version and restores the library paths only. The FILE Name replies are lost, so
  // a test that runs again has to register the ones it needs. It is not virtual: a call from code
  // in RunTest would reach the base version.
  void Restart() {
    RunTest::Restart();
    for (auto& [id, path] : libraries_) quarn->Item("LIBRARY Path id==" + U(id), path);
  }

  std::map<uint32_t, std::string> libraries_;
  std::vector<std::string> records_;
};

TEST_F(FileEventTest, DriveTypesAndAgeBounds) {
  const uint32_t old = DaysAgo(1000);
  File(1, 1, 0, old);
  File(2, 2, 0, old);  // removable
  File(3, 3, 0, old);  // remote
  File(4, 4, 0, old, false);  // no such drive
  File(5, 1, 0, DaysAgo(999 + 3000));   // 3000 days before the cutoff
  File(6, 1, 0, DaysAgo(998));          // too young
  File(500000, 1, 0, old);              // id out of bounds
  File(8, 50000, 0, old, false);        // library out of bounds
  WriteBase();
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::PurgAllFileDLs, "5");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{"[delete(file,1)]", "[delete(file,3)]"}));
  EXPECT_EQ(host.statuses,
            (Lines{"collecting old files...", "library A:\\FLOPPY: its drive is passed over...",
                   "library Q:\\NOWHERE: its drive is passed over...", "purging file #1...",
                   "purging file #3..."}));
  EXPECT_EQ(Log(),
            Block("  Library A:\\FLOPPY is on A:, a removable drive (WIN.INI [DriveTypes]): "
                  "its files are not purged.\n\n"
                  "  Library Q:\\NOWHERE is on Q:, which WIN.INI [Drives] does not map: "
                  "its files are not purged.\n\n"
                  "    Purging file #1.\n    Purging file #3.\n"
                  "  2 Files older than 999 days and less than 5 d/l's purged (global).\n\n"));
  // Test only (DontFileAround at its default): every file stays on disk.
  EXPECT_TRUE(fs::exists(HostDir(1) / "F1.ZIP"));
  EXPECT_TRUE(fs::exists(HostDir(3) / "F3.ZIP"));
}

// A library passed over for its drive is said once a night, whichever events meet it.
TEST_F(FileEventTest, AnUnusableDriveIsSaidOncePerNight) {
  File(2, 2, 0, DaysAgo(1000), false);
  File(4, 4, 0, DaysAgo(1000), false);
  WriteBase();
  for (const auto& k : {key::PurgAllFile, key::PurgFilterFile, key::LoseOldFileRefs})
    TempTree::Event(k, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_TRUE(Commands().empty());
  const std::string log = Log();
  for (const std::string line :
       {"  Library A:\\FLOPPY is on A:, a removable drive", "  Library Q:\\NOWHERE is on Q:"}) {
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  }
}

TEST_F(FileEventTest, DownloadThresholds) {
  for (int16_t dl = 0; dl <= 7; ++dl) File(static_cast<uint32_t>(dl + 1), 1, dl, DaysAgo(1000));
  WriteBase();
  struct Case {
    const char* more;
    Lines commands;
    const char* word;
  };
  const Case cases[] = {
      {"Less", {"[delete(file,1)]", "[delete(file,2)]", "[delete(file,3)]", "[delete(file,4)]", "[delete(file,5)]"}, "less than"},
      {"more", {"[delete(file,7)]", "[delete(file,8)]"}, "more than"},
  };
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::PurgAllFileDLs, "5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    TempTree::Event(key::PurgAllMoreOrLess, c.more);
    Restart();
    for (int id = 1; id <= 8; ++id) quarn->Item("FILE Name id==" + U(id), "F" + U(id) + ".ZIP");
    EXPECT_EQ(Run(), report::Outcome::kCompleted);
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_NE(Log().find(std::string("and ") + c.word + " 5 d/l's purged (global)"), std::string::npos);
  }
}

TEST_F(FileEventTest, FilteredByLibrary) {
  File(1, 3, 0, DaysAgo(1000));
  File(2, 7, 0, DaysAgo(1000));
  File(3, 37, 0, DaysAgo(1000));
  WriteBase();
  TempTree::Event(key::PurgFilterFile, "Yes");
  TempTree::Event(key::FileFilterList, "3;7");
  TempTree::Event(key::IncludeLibList, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{"[delete(file,1)]", "[delete(file,2)]"}));
  EXPECT_NE(Log().find("  2 Files older than 999 days and less than 999 d/l's purged (filtered).\n\n"),
            std::string::npos);
}

TEST_F(FileEventTest, PhysicalDeletionAndFileNameReplies) {
  File(1, 1, 0, DaysAgo(1000));
  File(2, 5, 0, DaysAgo(1000));                              // library "C:\": the drive's root
  File(3, 1, 0, DaysAgo(1000), false, "..\\LIB7\\KEEP.ZIP");  // not a plain name
  File(4, 1, 0, DaysAgo(1000), false, "..");
  WriteFile(HostDir(7) / "KEEP.ZIP", "keep");
  WriteBase();
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::DontFileAround, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_FALSE(fs::exists(HostDir(1) / "F1.ZIP"));
  EXPECT_FALSE(fs::exists(tree.root() / "c" / "F2.ZIP"));
  EXPECT_TRUE(fs::exists(HostDir(7) / "KEEP.ZIP"));
  EXPECT_EQ(Commands(), (Lines{"[delete(file,1)]", "[delete(file,2)]", "[delete(file,3)]", "[delete(file,4)]"}));
  EXPECT_EQ(Log(), Block("    Deleting C:\\LIB1\\F1.ZIP.\n    Purging file #1.\n"
                         "    Deleting C:\\F2.ZIP.\n    Purging file #2.\n"
                         "    Purging file #3.\n    Purging file #4.\n"
                         "  4 Files older than 999 days and less than 999 d/l's purged (global).\n\n"));
}

// Names that differ only in case: the exact one is deleted, never the other; a name with
// no exact file and two that differ in case deletes neither; one that differs alone in
// case is still found.
TEST_F(FileEventTest, DeletionOnDiskTakesTheExactName) {
  File(1, 1, 0, DaysAgo(1000), true, "Twin.zip");
  WriteFile(HostDir(1) / "TWIN.ZIP", "the other record's");
  File(2, 1, 0, DaysAgo(1000), false, "pair.ZIP");
  WriteFile(HostDir(1) / "PAIR.ZIP", "a");
  WriteFile(HostDir(1) / "pair.zip", "b");
  File(3, 1, 0, DaysAgo(1000), false, "lone.zip");
  WriteFile(HostDir(1) / "LONE.ZIP", "c");
  WriteBase();
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::DontFileAround, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_FALSE(fs::exists(HostDir(1) / "Twin.zip"));
  EXPECT_TRUE(fs::exists(HostDir(1) / "TWIN.ZIP"));
  EXPECT_TRUE(fs::exists(HostDir(1) / "PAIR.ZIP"));
  EXPECT_TRUE(fs::exists(HostDir(1) / "pair.zip"));
  EXPECT_FALSE(fs::exists(HostDir(1) / "LONE.ZIP"));
}

// A name with wildcards names no one file: nothing is deleted on disk for it, not even a
// file of that very name; its record is purged, and the log says why its file stayed.
TEST_F(FileEventTest, WildcardNamesAreNeverDeletedOnDisk) {
  File(1, 1, 0, DaysAgo(1000), true, "*.ZIP");
  File(2, 1, 0, DaysAgo(1000), true, "F?.ZIP");
  WriteFile(HostDir(1) / "F2.ZIP", "another file");
  WriteBase();
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::DontFileAround, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  for (const char* name : {"*.ZIP", "F?.ZIP", "F2.ZIP"}) EXPECT_TRUE(fs::exists(HostDir(1) / name)) << name;
  EXPECT_EQ(Commands(), (Lines{"[delete(file,1)]", "[delete(file,2)]"}));
  const std::string log = Log();
  EXPECT_NE(log.find("  The Quarn names file #1 \"*.ZIP\", a name with wildcards: not deleted on "
                     "disk.\n"),
            std::string::npos)
      << log;
}

TEST_F(FileEventTest, EveryRecordAndEveryItemAsksTheServerAgain) {
  File(1, 1, 0, DaysAgo(1000));
  File(2, 1, 0, DaysAgo(10));  // too young: its library is asked for all the same
  File(3, 1, 0, DaysAgo(1000));
  WriteBase();
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::DontFileAround, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(quarn->Journal(),
            (Lines{"R LIBRARY Path id==1", "R LIBRARY Path id==1", "R LIBRARY Path id==1",
                   "R LIBRARY Path id==1", "R FILE Name id==1", "X [delete(file,1)]",
                   "R LIBRARY Path id==1", "R FILE Name id==3", "X [delete(file,3)]"}));

  // Dead references: the library and the name of each record, and the disk as it is then.
  TempTree::Event(key::PurgAllFile, "No");
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  Restart();
  for (int id = 1; id <= 3; ++id) quarn->Item("FILE Name id==" + U(id), "F" + U(id) + ".ZIP");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(quarn->Journal(),
            (Lines{"R LIBRARY Path id==1", "R FILE Name id==1", "R LIBRARY Path id==1",
                   "R FILE Name id==2", "R LIBRARY Path id==1", "R FILE Name id==3",
                   "X [delete(file,1)]", "X [delete(file,3)]"}));
}

TEST_F(FileEventTest, DeadFileReferences) {
  File(1, 1, 0, 1);                       // on disk: kept
  File(2, 1, 0, 1, false);                // missing: purged
  File(3, 5, 0, 1, false);                // missing in the root library: purged
  File(12, 5, 0, 1, true);                // on disk in the root library: kept
  File(4, 1, 0, 1, true, ".HIDDEN");      // hidden counts as missing: purged
  File(5, 2, 0, 1, false);                // removable drive: never
  File(6, 1, 0, 1, false, "..");          // not a plain name: never
  File(7, 1, 0, 1, false, "A/B");
  records_.push_back(FileBody(8, 1, 0, 1));  // no name reply: never
  File(9, 1, 0, 1, false, "f9.zip");
  WriteFile(HostDir(1) / "F9.ZIP", "x");  // found without regard to case: kept
  Library(8, "C:\\UNMOUNTED");              // a library directory that is not there
  File(11, 8, 0, 1, false);                // says nothing about its files: never
  File(13, 8, 0, 1, false);                // ... and is named once
  File(10, 1, 0, 1, true, "SYS.DAT");
  ::setxattr((HostDir(1) / "SYS.DAT").c_str(), "user.DOSATTRIB", "0x4", 3, 0);
  WriteBase();
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  Lines expected = {"[delete(file,2)]", "[delete(file,3)]", "[delete(file,4)]"};
  // A system file counts as missing where the file system keeps the attribute.
  char attr[8];
  if (::getxattr((HostDir(1) / "SYS.DAT").c_str(), "user.DOSATTRIB", attr, sizeof attr) > 0)
    expected.push_back("[delete(file,10)]");
  EXPECT_EQ(Commands(), expected);
  EXPECT_TRUE(fs::exists(HostDir(1) / ".HIDDEN"));
  EXPECT_EQ(host.statuses[0], "collecting dead files...");
  EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), "purging file reference #2..."),
            host.statuses.end());
  const std::string last = expected.back().substr(13, expected.back().size() - 15);
  EXPECT_NE(Log().find("    Purging dead file reference #" + last + ".\n  " + U(expected.size()) +
                       " Dead Files references purged from Quarn's FILE.QRD.\n\n"),
            std::string::npos);
  const std::string missing =
      "  Library directory C:\\UNMOUNTED is not there: none of its file references purged.\n";
  EXPECT_NE(Log().find(missing), std::string::npos) << Log();
  EXPECT_EQ(Log().find(missing), Log().rfind(missing));
  EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(),
                       "library directory C:\\UNMOUNTED is not there: its records kept..."),
            1);
}

// A share whose mount failed is an empty directory: none of its records' files is found,
// and the library keeps them all, named once; a library with one file left is purged.
TEST_F(FileEventTest, AnEmptyMountPointKeepsItsLibrary) {
  fs::create_directories(HostDir(3));  // N:\NET, remote, empty
  for (uint32_t id = 1; id <= 4; ++id) File(id, 3, 0, 1, false);
  File(5, 1, 0, 1, true);
  File(6, 1, 0, 1, false);
  WriteBase();
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), Lines{"[delete(file,6)]"});
  const std::string log = Log();
  const std::string line =
      "  Library N:\\NET holds none of its records' files (a share or drive not mounted?): none "
      "of its file references purged.\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line));
  EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(),
                       "library N:\\NET holds none of its records' files (not mounted?): its records kept..."),
            1);
}

// The rule goes by the records' files, not by what else the directory holds: a mount
// point with an unrelated file in it keeps every record. A library whose first records
// are missing is purged once one of its files turns up, in the order of the records.
TEST_F(FileEventTest, ALibraryWithNoneOfItsFilesKeepsItsRecords) {
  WriteFile(HostDir(3) / "README.TXT", "mount point");  // N:\NET, remote
  File(1, 1, 0, 1, false);
  for (uint32_t id = 2; id <= 4; ++id) File(id, 3, 0, 1, false);
  File(5, 1, 0, 1, true);
  File(6, 1, 0, 1, false);
  // Names with wildcards are no evidence of a mount, whatever they would match, and a
  // file of such a name is none either: their references are kept.
  File(7, 3, 0, 1, false, "*.*");
  File(8, 3, 0, 1, false, "readme.?xt");
  File(9, 3, 0, 1, true, "*");
  WriteBase();
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_EQ(Commands(), (Lines{"[delete(file,1)]", "[delete(file,6)]"}));
  EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(),
                       "file #7 has wildcards in its name, left alone..."),
            1);
  const std::string log = Log();
  EXPECT_NE(log.find("  Library N:\\NET holds none of its records' files (a share or drive not "
                     "mounted?): none of its file references purged.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  2 Dead Files references purged"), std::string::npos) << log;
  EXPECT_NE(log.find("  The Quarn names file #8 \"readme.?xt\", a name with wildcards: its "
                     "reference kept.\n"),
            std::string::npos)
      << log;
}

// A library's file found only in the second batch: the first batch's records are held and
// then sent as they were picked, the same commands as without the rule.
TEST_F(FileEventTest, ReferencesHeldOverABatchAreSentInOrder) {
  for (uint32_t id = 1; id <= 150; ++id) File(id, 1, 0, 1, false);
  File(151, 1, 0, 1, true);
  BaseImage image(BaseImage::kBaseRule);
  for (size_t i = 0; i < records_.size(); ++i) {
    if (i > 0 && i % 40 == 0) image.NewPage();  // the 100th pick lies in page 3 (81-120)
    image.Add(records_[i]);
  }
  image.Write(tree.data() / "file.qrd");
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  Lines expected;
  for (uint32_t id = 1; id <= 100; ++id) expected.push_back("[delete(file," + U(id) + ")]");
  for (uint32_t id = 121; id <= 150; ++id) expected.push_back("[delete(file," + U(id) + ")]");
  EXPECT_EQ(Commands(), expected);
}

TEST_F(FileEventTest, MissingFileBase) {
  TempTree::Event(key::PurgAllFile, "Yes");
  TempTree::Event(key::LoseOldFileRefs, "Yes");
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text, "Unable to open the file base.");
  EXPECT_EQ(Log(), Block(""));
}

// --- event 11 ---

TEST_F(RunTest, ExternalProgram) {
  TempTree::Event(key::RunProg, "Yes");
  const std::string missing = (tree.root() / "missing").string() + " -x";
  TempTree::Event(key::RunProgName, missing);
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Execution of external program \"" + missing + "\" failed. Error Code 2");
  EXPECT_EQ(host.boxes[0].caption, "Execution error");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kStop);
  EXPECT_EQ(Log(), Block("  " + missing + " failed to run.\n\n"));
  EXPECT_TRUE(host.statuses.empty());

  const fs::path script = tree.root() / "prog.sh", seen = tree.root() / "prog.args";
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen.string() + ".tmp'\nmv '" +
                        seen.string() + ".tmp' '" + seen.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  const std::string command = script.string() + " one \"two words\"";
  TempTree::Event(key::RunProgName, command);
  host = ScriptedHost();
  EXPECT_EQ(Run(), report::Outcome::kCompleted);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(Log(), Block("  Ran external program " + command + " successfully.\n\n") +
                       Block("  " + missing + " failed to run.\n\n"));
  for (int i = 0; i < 500 && !fs::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFile(seen), "one\ntwo words\n");
}

// --- helpers ---

TEST(RunHelpersTest, NamesAndPaths) {
  EXPECT_TRUE(platform::PlainFileName("FILE.ZIP"));
  EXPECT_TRUE(platform::PlainFileName(".HIDDEN"));
  for (const char* bad : {"", ".", "..", "A\\B", "A/B", "C:X"}) EXPECT_FALSE(platform::PlainFileName(bad)) << bad;
  // Empty text passes, which is why the membership test sees an empty limit sent to the server. A
  // blank or a sign does not pass, so a negative number is refused.
  EXPECT_TRUE(DigitsOnly(""));
  EXPECT_TRUE(DigitsOnly("0123"));
  EXPECT_FALSE(DigitsOnly(" 1"));
  EXPECT_FALSE(DigitsOnly("-1"));
  // Extra backslashes at the end of the library path shrink to one before the name is added. A
  // drive root keeps the one it has, since "C:X" would mean a file in the drive's current
  // directory.
  EXPECT_EQ(LibraryFilePath("C:\\LIB\\\\", "X"), "C:\\LIB\\X");
  EXPECT_EQ(LibraryFilePath("C:\\", "X"), "C:\\X");
}

}  // namespace
