// The run record as JSON, the history file, the times with their offset, the text form,
// the metrics file's format and the mail handed to sendmail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "morvek/report/mail.h"
#include "morvek/report/mail_queue.h"
#include "morvek/report/metrics.h"
#include "morvek/report/ping.h"
#include "morvek/report/record_json.h"
#include "morvek/report/report_text.h"
#include "report_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace report_test;
namespace fs = std::filesystem;

using morvek_test::TempDir;

using morvek_test::ReadFile;

// Writes one record, checks the JSON names and values with an independent parser, then reads the
// text back with ParseRecord. Night(1) is the night of 2026-01-02 at 03:00+01:00, so the expected
// values below follow from the fixture plus the two changes made here.
TEST(RecordJson, CarriesTheFixedNamesAndReadsBackWhatItWrote) {
  RunRecord night = Night(1);
  night.skipped = {{"file.qrd", "cannot read file.qrd, skipped..."}};
  // One unanswered users command on the second event makes its "unanswered" an object with a
  // count, while the first event keeps null there. Both forms are checked below.
  night.events[1].unanswered = ItemCounts{{morvek::Item::kUsers, 1}};
  const std::string line = RecordLine(night);
  // The history file holds one record per line, so a line break inside a record would split it
  // into two damaged lines.
  EXPECT_EQ(line.find('\n'), std::string::npos);

  nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["schema"], 2);
  EXPECT_EQ(j["kind"], "system event");
  EXPECT_EQ(j["start"], "2026-01-02T03:00:00+01:00");
  EXPECT_EQ(j["end"], "2026-01-02T03:01:35+01:00");
  EXPECT_EQ(j["outcome"], "completed");
  EXPECT_EQ(j["exit_status"], 0);
  EXPECT_TRUE(j["reason"].is_null());
  // Both sides are parsed values, so the order of keys and the spacing do not matter, but an extra
  // or absent key fails. The empty "refused" object means that refusals were counted and there
  // were none, whereas null, as on the first event, means that nothing was counted.
  EXPECT_EQ(j["events"][1],
            nlohmann::json::parse(R"({"key":"PurgNoCall","ran":true,"purged":{"users":4},
                                      "refused":{},"unanswered":{"users":1},
                                      "seconds":0.4})"));
  EXPECT_EQ(j["events"][3]["purged"], nlohmann::json::parse(R"({"messages":41,"subjects":1})"));
  EXPECT_EQ(j["events"][3]["refused"], nlohmann::json::parse(R"({"messages":0,"subjects":1})"));
  EXPECT_TRUE(j["events"][0]["purged"].is_null());
  EXPECT_TRUE(j["events"][0]["refused"].is_null());
  EXPECT_TRUE(j["events"][0]["unanswered"].is_null());
  EXPECT_EQ(j["backup"]["files"][0]["name"], "user.qrd");
  EXPECT_EQ(j["backup"]["files"][0]["source_bytes"], 65636);
  EXPECT_EQ(j["backup"]["files"][0]["qrz_bytes"], 15020);
  EXPECT_EQ(j["backup"]["skipped"][0]["reason"], "cannot read file.qrd, skipped...");
  EXPECT_EQ(j["bases"], nlohmann::json::parse(
                            R"({"users":2005,"messages":20060,"subjects":3310,"files":4002})"));

  // The compact and the indented form must both parse. Writing the parsed record out again and
  // comparing the lines covers each field the writer emits, without needing an equality operator
  // on RunRecord.
  for (const std::string& text : {line, RecordPretty(night)}) {
    RunRecord back;
    ASSERT_TRUE(ParseRecord(text, &back));
    EXPECT_EQ(RecordLine(back), line);
  }

  // A schema 1 line still reads: an event's one count is its first kind's.
  RunRecord old;
  // In schema 1 "purged" is a bare number. PurgAllMssg counts messages first, so its 12 becomes
  // {messages: 12} and no subjects are made up. A null stays an absent count.
  ASSERT_TRUE(ParseRecord(
      R"({"schema":1,"kind":"run once","start":"2026-01-02T03:00:00+01:00",
          "end":"2026-01-02T03:01:35+01:00","outcome":"completed","exit_status":0,
          "events":[{"key":"PurgAllMssg","ran":true,"purged":12,"seconds":1},
                    {"key":"PurgLog","ran":true,"purged":null,"seconds":0}],
          "bases":{"users":5,"messages":null,"files":7}})",
      &old));
  // The schema number is kept as it was read and is not raised to 2.
  EXPECT_EQ(old.schema, 1);
  EXPECT_EQ(old.events[0].purged, (ItemCounts{{morvek::Item::kMessages, 12}}));
  EXPECT_FALSE(old.events[0].refused);
  EXPECT_FALSE(old.events[0].unanswered);  // written before unanswered commands were counted
  EXPECT_FALSE(old.events[1].purged);
  EXPECT_EQ(old.bases.files, 7);
  // The old line has no "subjects" under "bases", and a name that is absent reads as no value,
  // just as the null for messages is allowed.
  EXPECT_FALSE(old.bases.subjects);
  // A run that read nothing has nulls, not zeros.
  RunRecord down = Night(3);
  // has_backup is what decides between a "backup" object and null, so a run without a backup
  // differs from one whose backup held no files.
  down.has_backup = false;
  j = nlohmann::json::parse(RecordLine(down));
  EXPECT_EQ(j["outcome"], "unreachable");
  EXPECT_EQ(j["reason"], "Unable to contact The Quarn");
  EXPECT_TRUE(j["backup"].is_null());
  EXPECT_TRUE(j["bases"]["users"].is_null());
}

TEST(RecordJson, TimesKeepTheirOffset) {
  // The same instant is written at three offsets. 1767232800 is 02:00 UTC on 2026-01-01, and at
  // -19800 seconds, five and a half hours behind, the local time is 20:30 on the day before, so
  // the date and the year change too. An offset of zero is written +00:00, not Z.
  const struct {
    Moment moment;
    const char* text;
  } cases[] = {
      {{1767232800, 3600}, "2026-01-01T03:00:00+01:00"},
      {{1767232800, 0}, "2026-01-01T02:00:00+00:00"},
      {{1767232800, -19800}, "2025-12-31T20:30:00-05:30"},
      {{0, 0}, "1970-01-01T00:00:00+00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsoTime(c.moment), c.text);
    Moment back;
    ASSERT_TRUE(ParseIsoTime(c.text, &back)) << c.text;
    // The seconds must come back as UTC and the offset separately. A parser that kept local time
    // as the seconds would be off by 3600 in the first case.
    EXPECT_EQ(back.seconds, c.moment.seconds) << c.text;
    EXPECT_EQ(back.utc_offset, c.moment.utc_offset) << c.text;
  }
  // Refused are an empty text, a date alone, a time without its offset, a thirteenth month and a
  // valid time with one character after it. The whole text has to match.
  Moment m;
  for (const char* bad : {"", "2026-01-01", "2026-01-01T03:00:00", "2026-13-01T03:00:00+01:00",
                          "2026-01-01T03:00:00+01:00x"})
    EXPECT_FALSE(ParseIsoTime(bad, &m)) << bad;
}

TEST(History, DamagedLinesAreSkippedAndCountedAndAnAppendMendsAnOpenLastLine) {
  TempDir dir;
  const std::string path = dir / "morvek-history.jsonl";
  std::string good = RecordLine(Night(0));
  {
    // Binary mode keeps the line ends exactly as written, among them the single CRLF and the
    // absent final break that the test depends on.
    std::ofstream out(path, std::ios::binary);
    out << good << "\n"
        << "not json at all\n"
        << good.substr(0, good.size() / 2) << "\n"               // cut short
        << R"({"schema":2,"kind":"run","outcome":"completed"})" << "\n"  // unknown schema
        << R"({"schema":1,"kind":"nap","start":"x"})" << "\r\n"
        << "\n"
        << good;  // no line break: a write that was cut after it
  }
  History history;
  std::string error;
  ASSERT_TRUE(ReadHistory(path, &history, &error)) << error;
  // The two good lines are read, the last one even without its line break. Four lines count as
  // damaged: the plain text, the half record and the two objects that do not make a full record.
  // The empty line is passed over without being counted.
  EXPECT_EQ(history.records.size(), 2u);
  EXPECT_EQ(history.damaged, 4);

  // The limit of 400 nights is far above what the file holds, so nothing is trimmed here and only
  // the mending of the open last line shows.
  ASSERT_TRUE(AppendHistory(path, RecordLine(Night(1)), 400, &error)) << error;
  History after;
  ASSERT_TRUE(ReadHistory(path, &after, &error));
  // Three records prove that a line break went in before the new one. Without it the old last
  // record and the new one would share a line, leaving one record and five damaged lines.
  EXPECT_EQ(after.records.size(), 3u);
  EXPECT_EQ(after.damaged, 4);
  EXPECT_EQ(ReadFile(path).back(), '\n');

  History none;
  // A missing file is an empty history and a success, as on the first run, not an error.
  EXPECT_TRUE(ReadHistory(dir / "missing.jsonl", &none, &error));
  EXPECT_TRUE(none.records.empty());

  // HistoryNights 3: the three newest nights stay, with the backups among and after them;
  // the oldest lines go, damaged ones too.
  RunRecord backup = Night(5);
  backup.kind = Kind::kBackup;
  // Nights 2 to 7 are appended with a limit of three. From night 5 on, each is followed by the
  // same backup record, so the file ends with three pairs and everything older is gone, including
  // the four damaged lines.
  for (int i = 2; i < 8; ++i) {
    ASSERT_TRUE(AppendHistory(path, RecordLine(Night(i)), 3, &error)) << error;
    if (i >= 5) {
      ASSERT_TRUE(AppendHistory(path, RecordLine(backup), 3, &error)) << error;
    }
  }
  History trimmed;
  ASSERT_TRUE(ReadHistory(path, &trimmed, &error));
  EXPECT_EQ(trimmed.damaged, 0);
  std::vector<std::string> kept;
  for (const RunRecord& r : trimmed.records)
    kept.push_back(std::string(KindName(r.kind)) + " " + IsoDate(r.start.seconds + r.start.utc_offset));
  // Six lines stay although the limit is 3, because backups do not count as nights. The backup
  // shows 2026-01-06 each time since it is a copy of Night(5), so order in the file and not the
  // date decides what is newest.
  EXPECT_EQ(kept, (std::vector<std::string>{"system event 2026-01-06", "backup 2026-01-06",
                                            "system event 2026-01-07", "backup 2026-01-06",
                                            "system event 2026-01-08", "backup 2026-01-06"}));
  // At most four runs a night, whatever they are.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(AppendHistory(path, RecordLine(backup), 3, &error));
  History backups;
  ASSERT_TRUE(ReadHistory(path, &backups, &error));
  // The limit of 3 allows 3 x 4 = 12 lines. Without this cap, repeated backups would let the file
  // grow for as long as no new night pushed the old lines out.
  EXPECT_EQ(backups.records.size(), 12u);
}

TEST(ReportText, SaysWhatRanAndWhyARunEnded) {
  // The whole text is compared, so a change in wording, spacing or column width shows here. Sizes
  // are in units of 1000 bytes: 65636 gives 65.6 kB. The backup line is the sum of its files: 65.6
  // + 501.0 = 566.6 kB, and 0.3 + 1.8 = 2.1 s.
  EXPECT_EQ(ReportText(Night(1)),
            "Completed: the system event of 2026-01-02 03:00 took 1 min 35 s; purged 4 callers, "
            "41 messages, 1 subject; reset 1 membership; the server refused 1 subject; backup of 2 "
            "files, each verified, none skipped.\n"
            "system event: completed (exit status 0)\n"
            "started 2026-01-02 03:00, ended 2026-01-02 03:01 (1 min 35 s)\n"
            "events:\n"
            "  Purge Quarn Log: ran, 0.1 s\n"
            "  Purge Inactive User(s): purged 4 callers, 0.4 s\n"
            "  Reset Expired User(s): 1 membership reset, 0.2 s\n"
            "  Perform purge on all public messages: purged 41 messages, 1 subject; refused 1 "
            "subject, 2.5 s\n"
            "  Perform Purge on all File Libraries: off\n"
            "backup: 2 files, 566.6 kB -> 97.2 kB, 2.1 s\n"
            "  user.qrd              65.6 kB -> 15.0 kB      0.3 s\n"
            "  message.qrd          501.0 kB -> 82.2 kB      1.8 s\n"
            "bases: 2005 users, 20060 messages, 3310 subjects, 4002 files\n"
            "clock at the start: 2026-01-02 03:00\n");
  const RunRecord down = Night(3);
  EXPECT_NE(ReportText(down).find("why: Unable to contact The Quarn\n"), std::string::npos);
  // The Subject carries the kind, the outcome and the reason, so the cause can be read without
  // opening the mail.
  EXPECT_EQ(Subject(down), "Morvek: system event unreachable: Unable to contact The Quarn");
  RunRecord held = Night(1);  // a long reason is never cut
  held.events.front().held = std::string(600, 'x') + " end";
  EXPECT_NE(ReportText(held).find(std::string(600, 'x') + " end\n"), std::string::npos);
}

// The verdict, the first line of the text, the mail and the page, for each way a night
// ends; bytes from the bases reach neither the text nor the Subject raw.
TEST(ReportText, TheVerdictSaysHowTheNightEnded) {
  // Kinds the server refused none of say nothing (night 0's refusals are all zero).
  EXPECT_EQ(Verdict(Night(0)).find("refused"), std::string::npos) << Verdict(Night(0));
  // The held event loses its purged counts but keeps its refused ones. The verdict therefore drops
  // "41 messages, 1 subject" and still says that the server refused 1 subject.
  RunRecord held = Night(1);
  held.outcome = Outcome::kHeld;
  held.events[3].held = "the clock reads Thu Jan 1 2099";
  held.events[3].ran = false;
  held.events[3].purged.reset();
  // A skipped file is named with its own reason inside the backup clause, while the reason of the
  // run closes the sentence.
  RunRecord failed = Night(1);
  failed.outcome = Outcome::kFailed;
  failed.reason = "the backup skipped a file";
  failed.skipped = {{"file.qrd", "cannot read"}};
  // Unanswered commands are gathered over the events: one user from the second and one message
  // from the fourth. The zero for subjects is left out. They stand apart from the purged counts
  // because the server may or may not have acted on them.
  RunRecord halted = Night(1);
  halted.outcome = Outcome::kHalted;
  halted.reason = "halted by the sysop";
  halted.events[1].unanswered = ItemCounts{{morvek::Item::kUsers, 1}};
  halted.events[3].unanswered =
      ItemCounts{{morvek::Item::kMessages, 1}, {morvek::Item::kSubjects, 0}};
  // The clock held every purge: its reason once, naming the events; another reason apart.
  RunRecord held_all = Night(1);
  // Events are grouped by the text of their reason. Four share one and are listed before it, and
  // the last gets a clause of its own.
  held_all.outcome = Outcome::kHeld;
  for (EventRecord& e : held_all.events) {
    e.held = "the clock reads Thu Jan 1 2099";
    e.ran = false;
    e.purged.reset();
    e.refused.reset();
  }
  held_all.events.back().held = "60% of the files";
  // Counts above 999 get a comma, 1542 becoming 1,542. The empty refused counts add no clause.
  RunRecord large = Night(1);
  large.events = {{"ExpMemChek", true, ItemCounts{{Item::kMemberships, 1200}}, ItemCounts(), 0.2},
                  {"PurgAllMssg", true, ItemCounts{{Item::kMessages, 1542}, {Item::kSubjects, 1}},
                   ItemCounts(), 2.5}};
  // A server that refused everything: the events without items refused their one command.
  RunRecord refused = Night(1);
  // The commands add up to 1 + 92 + 1073 = 1,166, followed by the items they would have removed.
  // The zero for subjects is left out. Purged counts that are present but all zero give "purged
  // nothing".
  refused.events = {
      {"PurgLog", true, std::nullopt, ItemCounts{{Item::kCommands, 1}}, 0.1},
      {"PurgNoCall", true, ItemCounts{{Item::kUsers, 0}},
       ItemCounts{{Item::kUsers, 92}, {Item::kCommands, 92}}, 0.4},
      {"PurgAllMssg", true, ItemCounts{{Item::kMessages, 0}, {Item::kSubjects, 0}},
       ItemCounts{{Item::kMessages, 1002}, {Item::kSubjects, 0}, {Item::kCommands, 1073}}, 2.5}};
  // With no events the verdict has no purge clause at all, not even "purged nothing", and it names
  // the run by its menu entry instead of calling it a system event.
  RunRecord backup = Night(2);
  backup.kind = Kind::kBackup;
  backup.events.clear();
  backup.backup_files[1].kept = true;  // unchanged: its hashes were checked, not compressed
  const struct {
    RunRecord record;
    const char* verdict;
  } cases[] = {
      {Night(3),
       "Unreachable: the system event of 2026-01-04 03:00 did not run: Unable to "
       "contact The Quarn."},
      {held,
       "Held: the system event of 2026-01-02 03:00 took 1 min 35 s; purged 4 callers; reset 1 "
       "membership; the server refused 1 subject; backup of 2 files, each "
       "verified, none skipped; held Perform purge on all public "
       "messages: the clock reads Thu Jan 1 2099."},
      {held_all,
       "Held: the system event of 2026-01-02 03:00 took 1 min 35 s; backup of 2 files, each "
       "verified, none skipped; held Purge Quarn Log, Purge Inactive User(s), Reset Expired "
       "User(s) and Perform purge on all public messages: the clock reads Thu Jan 1 2099; held Perform Purge on all "
       "File Libraries: 60% of the files."},
      {failed,
       "Failed: the system event of 2026-01-02 03:00 took 1 min 35 s; purged 4 callers, "
       "41 messages, 1 subject; reset 1 membership; the server refused 1 subject; backup of 2 "
       "files, each verified, 1 skipped (file.qrd: cannot "
       "read); the backup skipped a file."},
      {halted,
       "Halted: the system event of 2026-01-02 03:00 took 1 min 35 s; purged 4 callers, "
       "41 messages, 1 subject; reset 1 membership; the server refused 1 subject; unanswered 1 "
       "caller, 1 message (sent; the server may have carried them out); backup of 2 files, "
       "each verified, none skipped; halted by the sysop."},
      {large,
       "Completed: the system event of 2026-01-02 03:00 took 1 min 35 s; purged 1,542 messages, "
       "1 subject; reset 1,200 memberships; backup of 2 files, each verified, none skipped."},
      {refused,
       "Completed: the system event of 2026-01-02 03:00 took 1 min 35 s; purged nothing; the "
       "server refused 1,166 commands: 92 callers, 1,002 messages; backup of 2 files, "
       "each verified, none skipped."},
      {backup,
       "Completed: Run Now > Backup of 2026-01-03 03:00 took 1 min 35 s; backup of 2 files, "
       "each verified (1 kept unchanged), none skipped."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verdict(c.record), c.verdict);
    // The first line of the report must be the verdict itself, so the two cannot drift apart in
    // wording.
    EXPECT_EQ(ReportText(c.record).substr(0, ReportText(c.record).find('\n')), c.verdict);
  }
  // Each event line says what the server refused; one that names no item, its command.
  EXPECT_NE(ReportText(refused).find("\n  Purge Quarn Log: purged nothing; refused 1 command, "
                                     "0.1 s\n  Purge Inactive User(s): purged nothing; refused "
                                     "92 callers, 0.4 s\n"),
            std::string::npos)
      << ReportText(refused);
  RunRecord none_refused = Night(1);  // kinds counted with nothing in them say nothing
  for (EventRecord& e : none_refused.events)
    if (e.refused)
      for (auto& [item, n] : *e.refused) n = 0;
  EXPECT_EQ(Verdict(none_refused).find("refused"), std::string::npos) << Verdict(none_refused);
  // Each control byte, meaning the line break, escape, 0x01 and 0x7f, becomes one question mark,
  // and the printable "[2J" stays. A raw line break would end the Subject header early, and a raw
  // escape could drive the reader's terminal.
  RunRecord odd = Night(3);
  odd.reason = "two\nlines \x1b[2J\x01\x7f end";
  EXPECT_EQ(Subject(odd), "Morvek: system event unreachable: two?lines ?[2J?? end");
  EXPECT_NE(ReportText(odd).find("why: two?lines ?[2J?? end\n"), std::string::npos);
}

// What --report prints and the mail carries: the night first, a Run Now backup after it
// in a line of its own.
TEST(ReportText, TheNightLeadsAndTheRunsSinceFollow) {
  // Nights(2) holds nights 0 and 1, so records[1] is the latest night and is printed in full. The
  // backup after it adds only its verdict, indented under "since then:".
  History history = Nights(2);
  RunRecord backup = Night(2);
  backup.kind = Kind::kBackup;
  backup.events.clear();
  history.records.push_back(backup);
  EXPECT_EQ(HeadlineText(history),
            ReportText(history.records[1]) + "since then:\n  " + Verdict(backup) + "\n");
  // With no run after the night there is no "since then:" part at all.
  EXPECT_EQ(HeadlineText(Nights(1)), ReportText(Night(0)));
}

// A reader of the Prometheus text format: families declared before their samples, valid
// names, label values quoted with their escapes, numbers that parse.
void CheckExposition(const std::string& text, std::map<std::string, double>* samples) {
  const std::regex help(R"(# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) \S.*)");
  const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|untyped))");
  // A label value may hold any character except a bare quote, backslash or line break. Those three
  // must appear as a backslash followed by a quote, a backslash or the letter n. The number ends
  // the line, so a sample with a timestamp would not match.
  const std::regex sample(
      R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\["\\n])*")"
      R"((?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\["\\n])*")*\})? (\S+))");
  std::set<std::string> typed;
  std::istringstream in(text);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, help)) continue;
    if (std::regex_match(line, m, type)) {
      // The insert fails for a name already in the set, which catches a family split into two
      // blocks with a TYPE line each.
      EXPECT_TRUE(typed.insert(m[1]).second) << "declared twice: " << line;
      continue;
    }
    ASSERT_TRUE(std::regex_match(line, m, sample)) << line;
    EXPECT_TRUE(typed.count(m[1])) << "sample before its TYPE: " << line;
    char* end = nullptr;
    const std::string number = m[3];
    double v = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot use, so reaching the end of the text proves
    // that the whole field was a number.
    EXPECT_EQ(*end, '\0') << line;
    (*samples)[m[1].str() + m[2].str()] = v;
  }
  EXPECT_EQ(text.back(), '\n');
}

TEST(Metrics, TheTextFormatOfTheLastRunAndTheHistory) {
  History history = Nights(5);
  // This name holds a quote, a backslash before the letter n, and a real line break. Written out,
  // the backslash pair becomes two backslashes and an n, and the line break one backslash and an
  // n, so a reader can still tell them apart.
  history.records[4].backup_files.push_back({"od\"d\\na\nme.qrd", 10, 7, 0.1});
  const std::string text = MetricsText(history);
  std::map<std::string, double> s;
  CheckExposition(text, &s);
  // Looking up a name that is missing from the map yields 0, so an expected 0 would also pass for
  // a missing sample. Where absence is what matters, the test uses count instead.
  EXPECT_EQ(s["morvek_last_run_success"], 1);
  EXPECT_EQ(s["morvek_last_run_timestamp_seconds"], history.records[4].end.seconds);
  EXPECT_EQ(s["morvek_run_duration_seconds"], 95.2);
  // Summed over the nights that ran the event (night 3 found the server down).
  EXPECT_EQ(s["morvek_items_purged_total{event=\"PurgNoCall\",kind=\"users\"}"], 3 + 4 + 5 + 7);
  // One sample per event and kind: messages and subjects are not added together.
  EXPECT_EQ(s["morvek_items_purged_total{event=\"PurgAllMssg\",kind=\"messages\"}"],
            40 + 41 + 42 + 44);
  // The zeros are nights 0 and 4, which ran the event and purged no subject. Night 3 did not run
  // it and adds nothing.
  EXPECT_EQ(s["morvek_items_purged_total{event=\"PurgAllMssg\",kind=\"subjects\"}"], 0 + 1 + 2 + 0);
  EXPECT_EQ(s.count("morvek_items_purged_total{event=\"PurgAllMssg\"}"), 0u);
  // The shortest text that reads back as the duration, not %.17g's 95.200000000000003.
  EXPECT_NE(text.find("\nmorvek_run_duration_seconds 95.2\n"), std::string::npos) << text;
  EXPECT_EQ(s["morvek_backup_bytes{file=\"user.qrd\"}"], 15080);
  // The sample is the compressed size, 7, not the source size of 10.
  EXPECT_EQ(s["morvek_backup_bytes{file=\"od\\\"d\\\\na\\nme.qrd\"}"], 7);
  EXPECT_EQ(s["morvek_base_records{base=\"messages\"}"], 20240);
  // PurgLog counts no items, so it gets no sample, not a zero.
  EXPECT_EQ(text.find("morvek_items_purged_total{event=\"PurgLog\""), std::string::npos);
  EXPECT_EQ(s["morvek_last_success_timestamp_seconds"], history.records[4].end.seconds);

  // A failed night and a completed backup by hand leave the last success where it was.
  const double last_success = history.records[4].end.seconds;
  // Two unreachable nights surround a backup by hand. The last record is a failure, so the last
  // run reports 0 and exit status 2, while the last success has to be looked up past all three
  // records, back to night 4.
  history.records.push_back(Night(10));  // unreachable
  RunRecord by_hand = Night(11);
  by_hand.kind = Kind::kBackup;
  history.records.push_back(by_hand);
  history.records.push_back(Night(10));
  // Without clearing, samples left from the first text could satisfy the checks on the second.
  s.clear();
  CheckExposition(MetricsText(history), &s);
  EXPECT_EQ(s["morvek_last_run_success"], 0);
  EXPECT_EQ(s["morvek_last_run_exit_status"], 2);
  EXPECT_EQ(s["morvek_last_success_timestamp_seconds"], last_success);
  // Before any completed night there is no such sample, so an alert on its age fires.
  History never;
  never.records = {Night(3)};
  s.clear();
  CheckExposition(MetricsText(never), &s);
  EXPECT_EQ(s.count("morvek_last_success_timestamp_seconds"), 0u);

  // Debian's promtool, where it is installed, has the last word.
  if (std::system("command -v promtool >/dev/null 2>&1") == 0) {
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // promtool reads it.
    std::ofstream(dir / "m.prom") << text;
    EXPECT_EQ(std::system(("promtool check metrics < " + (dir / "m.prom")).c_str()), 0);
  }
}

TEST(Mail, SendmailGetsAWellFormedMessageAndItsFailureIsReported) {
  TempDir dir;
  const std::string fake = dir / "sendmail";
  {
    // The inner scope closes the script before it is run. Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream out(fake);
    out << "#!/bin/sh\necho \"$@\" > \"" << (dir / "args") << "\"\ncat > \"" << (dir / "message")
        << "\"\nexit ${FAKE_SENDMAIL_STATUS:-0}\n";
  }
  ::chmod(fake.c_str(), 0755);
  const char* old_path = std::getenv("PATH");
  // The value is copied because the setenv below may invalidate the pointer from getenv.
  const std::string saved = old_path ? old_path : "";
  ::setenv("PATH", (dir / "" + ":" + saved).c_str(), 1);

  const RunRecord down = Night(3);
  const std::string message =
      MailMessage("sysop@bbs.example", Subject(down), ReportText(down));
  std::string error;
  EXPECT_TRUE(SendMail(message, &error)) << error;
  // With -t sendmail takes the recipients from the To header, so no address appears on the command
  // line. With -i a line holding a single dot does not end the message.
  EXPECT_EQ(ReadFile(dir / "args"), "-t -i\n");
  const std::string got = ReadFile(dir / "message");
  EXPECT_EQ(got, message);
  const size_t blank = got.find("\n\n");
  ASSERT_NE(blank, std::string::npos);
  // One line break of the blank line is kept, so that the last header still ends in one and can
  // match the patterns below. The body starts after both, at blank + 2.
  const std::string headers = got.substr(0, blank + 1);
  EXPECT_NE(headers.find("To: sysop@bbs.example\n"), std::string::npos);
  EXPECT_NE(headers.find("Subject: Morvek: system event unreachable: Unable to contact The "
                         "Quarn\n"),
            std::string::npos);
  EXPECT_NE(headers.find("Content-Type: text/plain; charset=UTF-8\n"), std::string::npos);
  EXPECT_EQ(got.substr(blank + 2), ReportText(down));

  ::setenv("FAKE_SENDMAIL_STATUS", "75", 1);
  EXPECT_FALSE(SendMail(message, &error));
  EXPECT_NE(error.find("exit status 75"), std::string::npos) << error;
  ::unsetenv("FAKE_SENDMAIL_STATUS");
  ::setenv("PATH", saved.c_str(), 1);

  // An address goes into a header, so a line break in it would add a header of its own, here a
  // Bcc. An empty address, a leading dash and a carriage return are refused too.
  for (const char* bad : {"", "a@b\nBcc: x@y", "-oQ/tmp", "a@b\r"})
    EXPECT_FALSE(MailAddressUsable(bad)) << bad;
  EXPECT_TRUE(MailAddressUsable("sysop@bbs.example, night@bbs.example"));
}

// In the background (the window) DeliverMail returns at once; a failure still reaches
// standard error, and the program's end waits for a sendmail only as long as it says.
TEST(Mail, InTheBackgroundAFailureIsNamedAndTheEndWaitsWithABound) {
  TempDir dir;
  const std::string fake = dir / "sendmail";
  {
    std::ofstream out(fake);
    // The script marks its start with sendmail.out, then waits for sendmail.go before it takes its
    // input and fails with 75. The two files let the test hold sendmail open for as long as it
    // needs, without relying on timing.
    out << "#!/bin/sh\n: > \"$0.out\"\nwhile [ ! -e \"$0.go\" ]; do sleep 0.01; done\n"
           "cat > /dev/null\nexit 75\n";
  }
  ::chmod(fake.c_str(), 0755);
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir / "" + ":" + saved).c_str(), 1);
  SetMailMode(MailMode::kBackground);
  testing::internal::CaptureStderr();
  std::string error;
  // This is true although sendmail will fail: in the background the result is not known yet, so
  // the failure can only be reported later on standard error.
  EXPECT_TRUE(DeliverMail(MailMessage("sysop@bbs.example", "s", "body"), &error));
  ::setenv("PATH", saved.c_str(), 1);  // the route was taken with the mail
  while (!fs::exists(dir / "sendmail.out")) std::this_thread::yield();
  // The result is the number of mails still out. The script cannot end before sendmail.go exists,
  // so the short bound has to run out with one left.
  EXPECT_EQ(FinishMail(50), 1);  // it waits for its word: still out
  std::ofstream(dir / "sendmail.go").close();
  EXPECT_EQ(FinishMail(30000), 0);
  // Read only after FinishMail returned 0, when the sendmail has ended and its failure has been
  // written.
  const std::string said = testing::internal::GetCapturedStderr();
  // The mode outlives this test, so it is set back to waiting for whatever mails next in the same
  // process.
  SetMailMode(MailMode::kWait);
  EXPECT_NE(said.find("morvek: waiting for sendmail to take the report...\n"), std::string::npos)
      << said;
  EXPECT_TRUE(std::regex_search(
      said, std::regex("\nmorvek: the report was not mailed: \\S*/sendmail failed with exit "
                       "status 75\n")))
      << said;
}

}  // namespace

namespace morvek::report {
namespace {

TEST(Ping, TheTargetOfEachPing) {
  struct Case {
    const char* base;
    const char* suffix;
    const char* target;
  };
  // The suffix joins the path, ahead of any query, and a slash at the end of the base is not
  // doubled. An empty suffix leaves the URL as it is, final slash included. A scheme other than
  // http or https, no scheme, or a space gives an empty target.
  const Case cases[] = {
      {"https://mon.example/ping/abc", "/start", "https://mon.example/ping/abc/start"},
      {"https://mon.example/ping/abc/", "/2", "https://mon.example/ping/abc/2"},
      {"https://mon.example/ping/abc/", "", "https://mon.example/ping/abc/"},
      {"http://mon.example/p?key=1", "/start", "http://mon.example/p/start?key=1"},
      {"ftp://mon.example/p", "", ""},
      {"mon.example/p", "", ""},
      {"https://mon.example/a b", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PingTarget(c.base, c.suffix), c.target) << c.base;
}

}  // namespace
}  // namespace morvek::report
