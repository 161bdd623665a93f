// The night's numbers through the real program: `morvek -E --headless` against quarn-sim
// on a generated board with several batches of messages. What the report, the metrics
// file and the console say was purged is what the journal shows the server accepted and
// what quarn-sim --stats shows gone; the bases are the board after the night.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "morvek/report/record_json.h"
#include "morvek/settings/settings.h"
#include "platform/number_text.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/run/every_event.h"
#include "tests/support/morvek_process.h"

namespace morvek {
namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;
using quarn_test::Counts;

// A kind's count; a kind with none is left out of a night's totals.
long Of(const report::ItemCounts& counts, Item item) {
  const auto it = counts.find(item);
  return it == counts.end() ? 0 : it->second;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Generate(500, 3000, 800);
    backup = UseBoard(dir);
    for (const auto& [key, value] : run_test::kEveryEventOn)
      ASSERT_TRUE(WriteSetting(section::EVENTS, key, value));
    ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
    ASSERT_TRUE(WriteSetting(section::REPORT, key::MetricsFile, backup + "/morvek.prom"));
  }
  Counts Stats() const { return quarn_test::BoardStats(QUARN_SIM, dir.data()); }
  std::pair<long, long> Executed(const std::string& prefix) const {
    return quarn_test::Executed(dir.JournalLines(), prefix);
  }
  // The night: morvek -E against quarn-sim started with extra.
  report::RunRecord Night(const std::vector<std::string>& extra, int* status,
                          std::string* console) {
    std::vector<std::string> args = {"--data", dir.data(), "--journal", dir.journal()};
    args.insert(args.end(), extra.begin(), extra.end());
    SimProcess sim(args);
    EXPECT_TRUE(sim.ready());
    MorvekProcess morvek({"-E", "--headless"}, kAtThree);
    *status = morvek.Wait();
    *console = morvek.Output();
    report::RunRecord record;
    EXPECT_TRUE(report::ParseRecord(ReadAll(backup + "/morvek-report.json"), &record));
    return record;
  }
  // A sample of the metrics file, or -1.
  double Metric(const std::string& sample) const {
    const std::string text = ReadAll(backup + "/morvek.prom");
    const size_t at = text.find("\n" + sample + " ");
    if (at == std::string::npos) return -1;
    return std::stod(text.substr(at + sample.size() + 2));
  }

  SimDir dir;
  std::string backup;
};

TEST_F(CountsTest, ReportMetricsAndConsoleCountWhatTheServerAccepted) {
  const Counts before = Stats();
  int status = -1;
  std::string console;
  const report::RunRecord night = Night({}, &status, &console);
  ASSERT_EQ(status, 0) << console;
  const Counts after = Stats();

  const auto users = Executed("[delete(USER,");
  const auto messages = Executed("[delete(message,");
  const auto subjects = Executed("[delete(subject,");
  const auto files = Executed("[delete(file,");
  ASSERT_GT(messages.first, 200);  // several batches
  ASSERT_GT(subjects.second, 0);   // subjects named again in later batches are refused

  const report::ItemCounts purged = night.Purged();
  const struct {
    Item item;
    long accepted;
    const char* stat;
  } kinds[] = {{Item::kUsers, users.first, "users"},
               {Item::kMessages, messages.first, "messages"},
               {Item::kSubjects, subjects.first, "subjects"},
               {Item::kFileRecords, files.first, "files"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.stat);
    EXPECT_EQ(Of(purged, k.item), k.accepted);
    EXPECT_EQ(Of(purged, k.item), before.at(k.stat) - after.at(k.stat));
    EXPECT_EQ(Metric("morvek_items_purged_by_kind_total{kind=\"" +
                     std::string(report::ItemName(k.item)) + "\"}"),
              static_cast<double>(k.accepted));
  }
  // A subject counts once a night: a later batch naming one already gone is no refusal.
  std::set<std::string> accepted_subjects, refused_subjects;
  for (const std::string& line : dir.JournalLines()) {
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(R"(^EXECUTE\t\[delete\(subject,(\d+)\)\])")))
      continue;
    (line.find("\tACK +") != std::string::npos ? accepted_subjects : refused_subjects)
        .insert(m[1]);
  }
  EXPECT_EQ(static_cast<long>(accepted_subjects.size()), subjects.first);
  for (const std::string& id : accepted_subjects) refused_subjects.erase(id);
  EXPECT_EQ(Of(night.Refused(), Item::kSubjects), static_cast<long>(refused_subjects.size()));
  // Refused commands: all of the journal's but a subject's named again after its deletion.
  long refused_commands = 0;
  for (const std::string& line : dir.JournalLines()) {
    std::smatch m;
    if (line.rfind("EXECUTE\t", 0) != 0 || line.find("\tACK +") != std::string::npos) continue;
    if (std::regex_search(line, m, std::regex(R"(^EXECUTE\t\[delete\(subject,(\d+)\)\])")) &&
        accepted_subjects.count(m[1]))
      continue;
    ++refused_commands;
  }
  EXPECT_EQ(Of(night.Refused(), Item::kCommands), refused_commands);
  EXPECT_EQ(Of(purged, Item::kMemberships), Executed("[setflag(").first);  // one flag each
  // The bases at the night's end are the board the next night starts from.
  EXPECT_EQ(night.bases.users, after.at("users"));
  EXPECT_EQ(night.bases.messages, after.at("messages"));
  EXPECT_EQ(night.bases.subjects, after.at("subjects"));
  EXPECT_EQ(night.bases.files, after.at("files"));
  EXPECT_EQ(Metric("morvek_base_records{base=\"subjects\"}"),
            static_cast<double>(after.at("subjects")));
  // The console names the kinds with the same numbers; the log keeps its own lines.
  EXPECT_NE(
      console.find("morvek: purged " +
                   report::PurgedText(night.Purged(), night.Refused(), night.Unanswered()) + "\n"),
      std::string::npos)
      << console;
  EXPECT_NE(console.find(platform::GroupedNumber(messages.first) + " messages, " +
                         platform::GroupedNumber(subjects.first) + " subjects"),
            std::string::npos)
      << console;
  EXPECT_NE(ReadAll(backup + "/morvek.log").find("Public Message Items"), std::string::npos);
}

// A server that refuses every command: nothing is counted as purged, every refusal is,
// and the board is as it was.
TEST_F(CountsTest, RefusedCommandsAreCountedApart) {
  const Counts before = Stats();
  int status = -1;
  std::string console;
  const report::RunRecord night = Night({"--refuse"}, &status, &console);
  ASSERT_EQ(status, 0) << console;
  EXPECT_EQ(Stats(), before);
  const auto users = Executed("[delete(USER,");
  ASSERT_GT(users.second, 0);
  EXPECT_EQ(users.first, 0);
  const report::ItemCounts purged = night.Purged();
  for (const auto& [item, n] : purged) EXPECT_EQ(n, 0) << report::ItemName(item);
  EXPECT_EQ(Of(night.Refused(), Item::kUsers), users.second);
  EXPECT_NE(console.find("morvek: purged nothing; refused "), std::string::npos) << console;
  // Every refused command is counted; an event whose one command names no item says so.
  const auto all = Executed("[");
  ASSERT_GT(all.second, 1000);
  EXPECT_EQ(night.Refused().at(Item::kCommands), all.second);
  for (const report::EventRecord& e : night.events) {
    if (e.key != "PurgLog" && e.key != "PurgRMail" && e.key != "PurgUMail") continue;
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(e.refused);
    EXPECT_EQ(*e.refused, (report::ItemCounts{{Item::kCommands, 1}}));
  }
  // The verdict names them, on the page in the colour of a warning.
  const std::string refused = "the server refused " + platform::GroupedNumber(all.second) +
                              " commands: " + platform::GroupedNumber(users.second) + " callers, ";
  const std::string page = ReadAll(backup + "/morvek-report.html");
  const size_t verdict = page.find("id=\"verdict\"");
  ASSERT_NE(verdict, std::string::npos);
  EXPECT_NE(page.find("<span class=\"warn\">" + refused, verdict), std::string::npos)
      << page.substr(verdict, 600);
  EXPECT_NE(page.find("<td>Purge Quarn Log</td><td>yes</td><td class=\"n\">nothing; refused 1 "
                      "command</td>"),
            std::string::npos);
  const std::string out = MorvekReport();
  EXPECT_NE(out.substr(0, out.find('\n')).find("; purged nothing; " + refused), std::string::npos)
      << out;
}

// The user scan stops at a full batch of 100 callers: the bases are counted all the same.
TEST_F(CountsTest, BasesAreCountedWhenTheUserScanStopsAtAFullBatch) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAWOL, "1"));  // nearly every caller
  int status = -1;
  std::string console;
  const report::RunRecord night = Night({}, &status, &console);
  ASSERT_EQ(status, 0) << console;
  ASSERT_EQ(Executed("[delete(USER,").first, 100);
  const Counts after = Stats();
  EXPECT_EQ(night.bases.users, after.at("users"));
  EXPECT_EQ(night.bases.messages, after.at("messages"));
  EXPECT_EQ(night.bases.files, after.at("files"));
}

// A Run Now backup after the night is listed under it: the report's top and --report
// stay the night's, and --report ends with the night's status.
TEST_F(CountsTest, TheReportLeadsWithTheNight) {
  int status = -1;
  std::string console;
  Night({}, &status, &console);
  ASSERT_EQ(status, 0) << console;
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, dir.root() + "/none"));  // backs up nothing
  {
    MorvekProcess backup_now({"--headless", "--backup"});
    ASSERT_EQ(backup_now.Wait(), 1) << backup_now.Output();
  }
  const std::string out = MorvekReport(&status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("Completed: the maintenance run (-E) of ", 0), 0u) << out;
  EXPECT_NE(out.find("\nsince then:\n  Failed: Run Now > Backup of "), std::string::npos) << out;
  const std::string page = ReadAll(backup + "/morvek-report.html");
  const size_t verdict = page.find("id=\"verdict\"");
  ASSERT_NE(verdict, std::string::npos);
  EXPECT_NE(page.find("the maintenance run (-E)", verdict), std::string::npos);
  EXPECT_LT(page.find("the maintenance run (-E)", verdict), page.find("Since then:"));
  EXPECT_LT(page.find("Since then:"), page.find("Run Now &gt; Backup"));
}

}  // namespace
}  // namespace morvek
