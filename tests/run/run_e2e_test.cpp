// The maintenance run against quarn-sim on generated bases: every event on, the bases
// afterwards, and servers that are slow, refuse everything, never answer or die.
#include <csignal>
#include <cstdio>
#include <regex>

#include "morvek/service/conclude.h"
#include "morvek/host/console_host.h"
#include "morvek/report/record_json.h"
#include "morvek/report/account.h"
#include "morvek/run/brake.h"
#include "morvek/run/run_maintenance.h"
#include "platform/dos_path.h"
#include "quarn-sim/generator.h"
#include "run_fixture.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/run/every_event.h"

namespace {

using namespace morvek;
using run_test::ReadFile;
using run_test::TempTree;
namespace fs = std::filesystem;
using quarn_test::Counts;

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempTree::Set(section::SYSTEM, key::QRDDir, bbs().string());
    TempTree::Set(section::LOGGING, key::LogEvent, "Yes");
    TempTree::Set(section::LOGGING, key::LogEntries, "Verbose");
  }
  void TearDown() override {
    std::error_code ec;  // read-only sample files must not stop the clean-up
    for (auto& e : fs::recursive_directory_iterator(tree.root(), ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::path bbs() const { return tree.root() / "bbs"; }
  fs::path journal() const { return tree.root() / "journal.txt"; }

  void Generate(uint32_t users, uint32_t messages, uint32_t files) {
    quarn::GenerateOptions o;
    o.dir = bbs().string();
    o.users = users;
    o.messages = messages;
    o.files = files;
    o.seed = 5;
    o.now = run_test::kStartTime;
    std::string summary, error;
    ASSERT_TRUE(quarn::Generate(o, &summary, &error)) << error;
  }
  std::unique_ptr<quarn_test::SimProcess> Serve(std::vector<std::string> faults = {}) {
    std::vector<std::string> args = {"--data", bbs().string(), "--journal", journal().string()};
    args.insert(args.end(), faults.begin(), faults.end());
    auto sim = std::make_unique<quarn_test::SimProcess>(args);
    EXPECT_TRUE(sim->ready());
    return sim;
  }
  Counts Stats() {
    return quarn_test::BoardStats(QUARN_SIM, bbs().string(), run_test::kStartTime);
  }
  std::pair<long, long> Executed(const std::string& prefix) {
    return quarn_test::Executed(quarn_test::JournalLines(journal().string()), prefix);
  }
  std::optional<report::ItemCounts> Purged(const report::RunRecord& record,
                                           std::string_view key) {
    for (const report::EventRecord& e : record.events)
      if (e.key == key) return e.purged;
    ADD_FAILURE() << "no event " << key;
    return std::nullopt;
  }
  std::string Log() {
    std::string raw = ReadFile(tree.log()), out;
    for (size_t i = 0; i < raw.size(); ++i)
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
    return out;
  }
  // A new small BBS, journal and log, a new host; the counts of the new BBS.
  Counts FreshBbs() {
    fs::remove_all(bbs());
    Generate(60, 300, 60);
    fs::remove(journal());
    fs::remove(tree.log());
    host = ScriptedHost();
    return Stats();
  }
  static int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The sum of the %u of every summary line that matches.
  long Summed(const std::string& pattern) {
    std::regex re(pattern);
    long sum = 0;
    std::string log = Log();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
      sum += std::stol((*it)[1]);
    return sum;
  }
  static void EveryEventOn() {
    for (const auto& [k, v] : run_test::kEveryEventOn) TempTree::Event(k, v);
  }

  TempTree tree;
  ScriptedHost host;
};

TEST_F(E2eTest, EveryEventOnAGeneratedBbs) {
  Generate(400, 3000, 800);
  EveryEventOn();
  const Counts before = Stats();
  auto sim = Serve();
  const report::RunRecord record =
      run_test::RunAt(host, [](Host& h) { return RunMaintenance(h); });
  const report::Outcome result = record.outcome;
  EXPECT_EQ(sim->Stop(), 0);
  EXPECT_EQ(result, report::Outcome::kCompleted);
  EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;
  const Counts after = Stats();

  // Every record that the run picked existed and went; the bases agree with the log.
  const auto users = Executed("[delete(USER,");
  const auto messages = Executed("[delete(message,");
  const auto files = Executed("[delete(file,");
  EXPECT_EQ(users.second, 0);
  EXPECT_EQ(messages.second, 0);
  EXPECT_EQ(files.second, 0);
  EXPECT_GT(users.first, 0);
  EXPECT_GT(messages.first, 100);  // more than one batch
  EXPECT_GT(files.first, 0);
  EXPECT_EQ(after.at("users"), before.at("users") - users.first);
  EXPECT_EQ(after.at("messages"), before.at("messages") - messages.first);
  EXPECT_EQ(after.at("files"), before.at("files") - files.first);
  EXPECT_LT(after.at("calls"), before.at("calls"));
  EXPECT_LT(after.at("mail"), before.at("mail"));
  EXPECT_EQ(Summed(R"(  Total (\d+) inactive callers purged\.)"), users.first);
  EXPECT_EQ(Summed(R"(  (\d+) (?:dead )?Public Message Items)"), messages.first);
  EXPECT_EQ(Summed(R"(  (\d+) (?:Files older|Dead Files))"), files.first);
  EXPECT_EQ(Executed("[set(USER,").second, 0);
  EXPECT_GT(Executed("[set(USER,").first, 0);

  // The run's record: the items of each event are the commands the server received.
  auto sent = [&](const std::string& prefix) {
    const auto [ok, refused] = Executed(prefix);
    return ok + refused;
  };
  EXPECT_EQ(record.outcome, report::Outcome::kCompleted);
  EXPECT_EQ(record.exit_status, 0);
  EXPECT_FALSE(record.reason);
  ASSERT_EQ(record.events.size(), 12u);
  EXPECT_EQ(record.events.front().key, "PurgLog");
  EXPECT_EQ(record.events.back().key, "RunProg");
  for (const report::EventRecord& e : record.events) EXPECT_TRUE(e.ran) << e.key;
  // The items the server accepted, by kind: the board's own counts before and after.
  using report::ItemCounts;
  EXPECT_EQ(Purged(record, "PurgLog"), std::nullopt);
  EXPECT_EQ(Purged(record, "PurgNoCall"), (ItemCounts{{Item::kUsers, users.first}}));
  EXPECT_EQ(Purged(record, "ExpMemChek"),
            (ItemCounts{{Item::kMemberships, Executed("[setflag(").first}}));  // one flag each
  const ItemCounts night = record.Purged();
  EXPECT_EQ(night.at(Item::kMessages), messages.first);
  EXPECT_EQ(night.at(Item::kMessages), before.at("messages") - after.at("messages"));
  EXPECT_EQ(night.at(Item::kSubjects), Executed("[delete(subject,").first);
  EXPECT_EQ(night.at(Item::kSubjects), before.at("subjects") - after.at("subjects"));
  EXPECT_EQ(night.at(Item::kFileRecords), files.first);
  int64_t refused_subjects = 0;
  for (const report::EventRecord& e : record.events)
    if (e.refused && e.refused->count(Item::kSubjects))
      refused_subjects += e.refused->at(Item::kSubjects);
  EXPECT_LE(refused_subjects, Executed("[delete(subject,").second);
  EXPECT_EQ(sent("[delete(subject,"), Executed("[delete(subject,").first +
                                          Executed("[delete(subject,").second);
  // The bases at the night's end, after its purges, as the board counts them.
  EXPECT_EQ(record.bases.users, after.at("users"));
  EXPECT_EQ(record.bases.messages, after.at("messages"));
  EXPECT_EQ(record.bases.subjects, after.at("subjects"));
  EXPECT_EQ(record.bases.files, after.at("files"));
  EXPECT_EQ(record.server_time, ServerTime(run_test::kStartTime));
  EXPECT_EQ(record.start.seconds, run_test::kStartTime);

  // The files deleted on disk are gone; the log ends with the external program and END.
  const std::string log = Log();
  std::regex deleting(R"(    Deleting (.*)\.\n)");
  int deleted = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), deleting); it != std::sregex_iterator(); ++it, ++deleted)
    EXPECT_FALSE(platform::PathExists((*it)[1].str())) << (*it)[1];
  EXPECT_GT(deleted, 0);
  EXPECT_NE(log.find("  Ran external program /bin/true successfully.\n\nEND Log File for "), std::string::npos);
}

TEST_F(E2eTest, RecordsOfAnUnreachableServerAndAHaltSayWhy) {
  Generate(60, 300, 60);
  EveryEventOn();
  // Each run concluded as its caller does: the history and the page written.
  auto concluded = [](Shell& h) {
    const report::RunRecord run = RunMaintenance(h);
    Conclude(h, run);
    return run;
  };
  report::RunRecord night = run_test::RunAt(host, concluded);
  EXPECT_EQ(night.outcome, report::Outcome::kUnreachable);
  EXPECT_EQ(night.exit_status, 2);
  EXPECT_EQ(night.reason, "Unable to contact The Quarn");
  EXPECT_TRUE(night.events.empty());

  auto sim = Serve();
  host = ScriptedHost();
  night = run_test::RunAt(host, [&](Shell& h) {
    run_state.halt_flag = 1;
    return concluded(h);
  });
  EXPECT_EQ(night.outcome, report::Outcome::kHalted);
  EXPECT_EQ(night.exit_status, 3);
  EXPECT_EQ(night.reason, "halted by the sysop");
  EXPECT_EQ(night.server_time, ServerTime(run_test::kStartTime));

  // The clock looks a hundred days on from the last completed run: the brake holds the
  // purges, the record says which and why, and the run is held.
  ASSERT_TRUE(WriteReference(ServerTime(run_test::kStartTime - 100 * 86400)).empty());
  host = ScriptedHost();
  night = run_test::RunAt(host, concluded);
  EXPECT_TRUE(night.run_completed);
  EXPECT_EQ(night.outcome, report::Outcome::kHeld);
  EXPECT_EQ(night.exit_status, 6);
  ASSERT_TRUE(night.reason);
  EXPECT_NE(night.reason->find("more than 45 days after the last completed run"),
            std::string::npos)
      << *night.reason;
  for (const report::EventRecord& e : night.events) {
    SCOPED_TRACE(e.key);
    const bool purge = e.key != "RunProg";
    EXPECT_EQ(e.held.has_value(), purge);
    EXPECT_EQ(e.ran, !purge);
  }
  sim->Stop();

  // The nights are in the history, and the page lists them.
  const std::string history = ReadFile(tree.backup() / "morvek-history.jsonl");
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 3);
  const std::string page = ReadFile(tree.backup() / "morvek-report.html");
  EXPECT_NE(page.find("<td>unreachable</td><td>Unable to contact The Quarn</td>"),
            std::string::npos);
}

// A server that answers, however slowly or negatively, does not stop the run.
TEST_F(E2eTest, AnsweringBadServersDoNotStopTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {"slow", {"--delay-ms", "5"}},
      {"refuses everything", {"--refuse"}},
  };
  EveryEventOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Counts before = FreshBbs();
    auto sim = Serve(c.faults);
    report::Outcome result = run_test::RunAt(host, [](Host& h) { return RunMaintenance(h).outcome; });
    sim->Stop();
    EXPECT_EQ(result, report::Outcome::kCompleted);
    const std::string log = Log();
    EXPECT_NE(log.find("END Log File for "), std::string::npos);
    EXPECT_NE(log.find("inactive callers purged"), std::string::npos);
    if (c.faults[0] == "--refuse") {
      // Nothing changed, but the log reads as if the commands were carried out.
      const Counts after = Stats();
      EXPECT_EQ(after.at("users"), before.at("users"));
      EXPECT_EQ(after.at("messages"), before.at("messages"));
      EXPECT_GT(Summed(R"(  Total (\d+) inactive callers purged\.)"), 0);
    }
  }
}

// A server that dies, stops or falls silent under the run: the run stops as a lost one,
// sends nothing after the loss, deletes nothing on disk, claims no total it did not get
// and closes the log without END.
TEST_F(E2eTest, ALostServerStopsTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    bool stop_at_first_pump;  // SIGSTOP once the user scan runs
    const char* line;
    const char* max_share = "0";  // on: the brake records each purge event before it acts
  };
  const char* kLost = "  Lost the connection to The Quarn during ";
  const char* kSilent = "  The Quarn left 3 calls in a row unanswered during ";
  const Case cases[] = {
      {"dies at once", {"--exit-after", "0"}, false, kLost},
      {"dies after 1", {"--exit-after", "1"}, false, kLost},
      {"dies after 10", {"--exit-after", "10"}, false, kLost},
      {"dies between a file's path and its name", {"--exit-after", "369"}, false, kLost},
      {"never answers a request", {"--silent"}, false, kSilent},
      {"never answers the brake's count", {"--silent"}, false, kSilent, "100"},
      {"stopped", {}, true, kSilent},
  };
  EveryEventOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteSetting(section::SAFETY, key::MaxPurgeShare, c.max_share));
    const Counts before = FreshBbs();
    auto sim = Serve(c.faults);
    bool stopped = false;
    if (c.stop_at_first_pump) {
      host.on_pump = [&] {
        if (!stopped) ::kill(sim->pid(), SIGSTOP);
        stopped = true;
      };
    }
    // Each call left unanswered costs 60 s of the fast clock.
    report::Outcome result = run_test::RunAt(host, [](Host& h) { return RunMaintenance(h).outcome; }, 600);
    if (stopped) ::kill(sim->pid(), SIGCONT);
    sim->Stop();
    EXPECT_EQ(result, report::Outcome::kLost);
    const std::string log = Log();
    EXPECT_EQ(log.find("END Log File for "), std::string::npos);
    EXPECT_NE(log.find(c.line), std::string::npos) << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    // A file is deleted on disk only with its record, on the server's answers.
    const auto files = Executed("[delete(file,");
    EXPECT_EQ(Occurrences(log, "    Deleting "), files.first);
    EXPECT_EQ(log.find("Ran external program"), std::string::npos);
    ASSERT_FALSE(host.statuses.empty());
    EXPECT_NE(host.statuses.back().find("run stopped"), std::string::npos) << host.statuses.back();
    // Totals only for what the server answered.
    const auto users = Executed("[delete(USER,");
    const auto messages = Executed("[delete(message,");
    EXPECT_LE(Summed(R"(  Total (\d+) inactive callers purged\.)"), users.first);
    EXPECT_LE(Summed(R"(  (\d+) (?:dead )?Public Message Items)"), messages.first);
    EXPECT_LE(Summed(R"(  (\d+) (?:Files older|Dead Files))"), files.first);
    const Counts after = Stats();
    EXPECT_EQ(after.at("files"), before.at("files") - files.first);
    if (std::string(c.name) == "never answers a request") {
      EXPECT_EQ(after.at("messages"), before.at("messages"));
      EXPECT_EQ(after.at("subjects"), before.at("subjects"));
    }
  }
}

// The console host of --headless: texts and boxes on its stream; a stop signal acts as
// Exit. A signal that comes after the run was posted, before it began, halts it at its
// first check point: nothing is sent (the last test of this binary: the signal stays
// seen for the rest of the process).
TEST_F(E2eTest, ConsoleHostAndAStopSignal) {
  Generate(60, 300, 60);
  EveryEventOn();
  auto sim = Serve();
  std::ostringstream out;
  ConsoleHost console(out);
  report::Outcome result = run_test::RunAt(console, [](Shell& h) {
    run_state.run_once = 1;
    const report::RunRecord run = RunMaintenance(h);
    Conclude(h, run);
    return run.outcome;
  });
  EXPECT_EQ(result, report::Outcome::kCompleted);
  EXPECT_TRUE(console.ended());
  EXPECT_EQ(console.exit_status(), ExitStatus::kDone);
  // Every status text and, after each event, its summary.
  EXPECT_NE(out.str().find("morvek: purging BBS log...\nmorvek: Call Log purged of entries"),
            std::string::npos)
      << out.str();

  sim.reset();
  const Counts before = Stats();
  fs::remove(journal());
  sim = Serve();
  ConsoleHost::InstallSignalHandlers();
  std::ostringstream out2;
  ConsoleHost stopped(out2);
  result = run_test::RunAt(stopped, [&](Shell& h) {
    report::Outcome posted = report::Outcome::kCompleted;
    stopped.Post([&] {
      const report::RunRecord run = RunMaintenance(h);
      Conclude(h, run);
      posted = run.outcome;
    });
    std::raise(SIGTERM);
    stopped.RunPosted();
    return posted;
  });
  sim.reset();
  EXPECT_EQ(result, report::Outcome::kHalted);
  EXPECT_TRUE(stopped.ended());
  EXPECT_EQ(stopped.exit_status(), ExitStatus::kHalted);
  EXPECT_EQ(out2.str().find("purging"), std::string::npos) << out2.str();
  EXPECT_EQ(Executed("["), std::make_pair(0L, 0L));
  EXPECT_EQ(Stats(), before);
  const std::string log = Log();
  EXPECT_EQ(log.find("END Log File"), log.rfind("END Log File"));  // only the first run's
}

}  // namespace
