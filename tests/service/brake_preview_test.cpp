// --preview and the safety brake through the built program against quarn-sim: the
// preview's list against the journal of the run that follows, nothing changed by the
// preview, and the brake's cases (clock back, clock far on, too large a share, a backup
// that skipped a file, a damaged reference, --release-brake).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "morvek/run/brake.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/settings.h"
#include "platform/profile.h"
#include "quarn-sim/page_format.h"
#include "quarn-sim/records.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"
#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

namespace fs = std::filesystem;
using quarn_test::SimDir;
using quarn_test::SimProcess;

// ServerNow of a run started at kBeforeTwo.
const ServerTimeValue kNowMinutes = ServerTime(1766455197);

// Binary mode keeps the log's CR LF pairs as they are. A file that cannot be opened reads as an
// empty string, so a missing log or state file shows up as a failed comparison rather than an
// error here.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the directories, by path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::vector<std::string>& dirs) {
  // Only regular files are recorded, so an empty directory that appears or vanishes makes no
  // difference between two snapshots. A directory that does not exist makes the iterator throw.
  std::map<std::string, std::string> files;
  for (const std::string& dir : dirs)
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) files[e.path().string()] = ReadAll(e.path().string());
  return files;
}

class BrakePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Generate(300, 2000, 300);
    backup = UseBoard(dir);
    Set(section::LOGGING, key::LogEvent, "Yes");
    Set(section::EVENTS, key::PurgLog, "Yes");
    Set(section::EVENTS, key::PurgAllMssg, "Yes");
    Set(section::EVENTS, key::PurgAllMssgAge, "1");
  }
  static void Set(std::string_view section, std::string_view key, const std::string& value) {
    ASSERT_TRUE(WriteSetting(section, key, value));
  }
  std::vector<std::string> Executed() const { return Executed(dir); }
  static std::vector<std::string> Executed(const SimDir& board) {
    std::vector<std::string> commands;
    for (const std::string& line : board.JournalLines())
      if (line.rfind("EXECUTE\t", 0) == 0) commands.push_back(line.substr(8, line.find('\t', 8) - 8));
    return commands;
  }
  // Replaces a base of the data directory with these records.
  void WriteBase(quarn::PageRule rule, const char* table, const std::vector<std::string>& bodies) {
    quarn::PageWriter writer(rule, table);
    for (const std::string& b : bodies) writer.Add(b);
    std::ofstream(dir.data() + "/" + table + ".qrd", std::ios::binary | std::ios::trunc)
        << writer.Finish();
  }
  // The safety decisions of the preview's events, as "rule: text".
  static std::vector<std::string> Decisions(const nlohmann::json& preview) {
    std::vector<std::string> out;
    for (const auto& event : preview["events"])
      for (const auto& d : event["decisions"])
        out.push_back(d["rule"].get<std::string>() + ": " + d["text"].get<std::string>());
    return out;
  }
  static std::vector<std::string> Commands(const nlohmann::json& preview) {
    std::vector<std::string> out;
    for (const auto& event : preview["events"])
      for (const auto& c : event["commands"]) out.push_back(c);
    return out;
  }
  std::string State() const { return ReadAll(backup + "/morvek.state"); }
  std::string Log() const { return ReadAll(backup + "/morvek.log"); }
  // morvek with these arguments at kBeforeTwo, to its end; its standard output in *out.
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    const std::string out_file = dir.root() + "/stdout";
    MorvekProcess morvek(args, kBeforeTwo, out_file);
    int status = morvek.Wait();
    stderr_text = morvek.Output();
    if (out) *out = ReadAll(out_file);
    return status;
  }

  SimDir dir;
  std::string backup;
  // Standard error of the last Run, for failure messages. A test that starts a MorvekProcess
  // directly has to ask that object for its output instead.
  std::string stderr_text;
};

TEST_F(BrakePreviewTest, PreviewListsInOrderWhatTheRunThenSendsAndDeletesAndChangesNothing) {
  const std::pair<std::string_view, const char*> events[] = {
      {key::PurgRMail, "Yes"},       {key::PurgRMailAge, "60"},   {key::PurgNoCall, "Yes"},
      {key::PurgAWOL, "365"},        {key::ExpMemChek, "Yes"},    {key::ExpMemSFlag, "A"},
      {key::ModExpDays, "30"},       {key::SilenceInfidels, "Yes"},
      {key::PurgAllMssgAge, "2000"}, {key::PurgFilterMssg, "Yes"}, {key::MssgFilterList, "1;2;3"},
      {key::IncludeConfList, "Yes"}, {key::PurgFilterMssgAge, "1000"},
      {key::DontFileAround, "Yes"},  {key::PurgAllFile, "Yes"},   {key::PurgAllFileAge, "2500"},
      {key::PurgAllFileDLs, "50"},   {key::LoseOldFileRefs, "Yes"},
      {key::RunProg, "Yes"},         {key::RunProgName, "/bin/true"}};
  for (const auto& [k, v] : events) Set(section::EVENTS, k, v);
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());

  const std::vector<std::string> watched = {dir.data(), backup, dir.root() + "/win"};
  const auto before = Snapshot(watched);
  std::string out;
  ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &out), 0) << stderr_text;
  EXPECT_TRUE(Snapshot(watched) == before) << "the preview changed a file";
  EXPECT_TRUE(Executed().empty());

  const nlohmann::json preview = nlohmann::json::parse(out, nullptr, false);
  ASSERT_FALSE(preview.is_discarded()) << out;
  std::vector<std::string> keys, commands, files;
  size_t most_messages = 0;
  for (const auto& event : preview["events"]) {
    keys.push_back(event["key"]);
    size_t messages = 0;
    for (const auto& c : event["commands"]) {
      commands.push_back(c);
      messages += c.get<std::string>().rfind("[delete(message,", 0) == 0;
    }
    for (const auto& f : event["files"]) files.push_back(f);
    most_messages = std::max(most_messages, messages);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"PurgLog", "PurgRMail", "PurgNoCall",
                                            "SilenceInfidels", "PurgAllMssg", "PurgFilterMssg",
                                            "PurgAllFile", "LoseOldFileRefs", "RunProg"}));
  EXPECT_GT(most_messages, 100u) << "an event of more than one batch";
  EXPECT_EQ(preview["events"].back()["program"], "/bin/true");
  ASSERT_FALSE(files.empty());

  std::string summary;
  ASSERT_EQ(Run({"--headless", "--preview", "--summary"}, &summary), 0) << stderr_text;
  EXPECT_NE(summary.find(" memberships reset"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("callers reset"), std::string::npos) << summary;

  ASSERT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;
  EXPECT_EQ(Executed(), commands);
  for (const std::string& f : files) {
    EXPECT_EQ(before.count(f), 1u) << f;
    EXPECT_FALSE(fs::exists(f)) << f;
  }
  // Each event's totals are what the run's record counts for it (a subject once a night,
  // in the first event that deletes it), and they add up to the night's.
  const nlohmann::json record =
      nlohmann::json::parse(ReadAll(backup + "/morvek-report.json"), nullptr, false);
  ASSERT_FALSE(record.is_discarded());
  std::map<std::string, nlohmann::json> purged;
  for (const auto& e : record["events"]) purged[e["key"]] = e["purged"];
  auto of = [&](const char* key, const char* kind) -> long {
    const nlohmann::json& p = purged[key];
    return p.is_object() && p.contains(kind) ? p[kind].get<long>() : 0;
  };
  const struct {
    const char* preview;
    const char* record;
  } kinds[] = {{"callers", "users"},      {"callers_reset", "memberships"},
               {"messages", "messages"},  {"subjects", "subjects"},
               {"files", "file_records"}, {"files_on_disk", "files"}};
  std::map<std::string, long> sums;
  for (const auto& event : preview["events"]) {
    const std::string key = event["key"];
    for (const auto& k : kinds) {
      SCOPED_TRACE(key + " " + k.preview);
      long counted = of(key.c_str(), k.record);
      if (key == "PurgNoCall") counted += of("ExpMemChek", k.record);  // one event in a preview
      EXPECT_EQ(event["totals"][k.preview].get<long>(), counted);
      sums[k.preview] += event["totals"][k.preview].get<long>();
    }
  }
  for (const auto& k : kinds) EXPECT_EQ(preview["totals"][k.preview].get<long>(), sums[k.preview]);
}

TEST_F(BrakePreviewTest, APreviewStoppedBySigtermEndsHaltedHavingWrittenNothing) {
  // The file purge asks for a library per record: a slow server keeps it busy.
  Set(section::EVENTS, key::PurgAllFile, "Yes");
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "5"});
  ASSERT_TRUE(sim.ready());
  const std::vector<std::string> watched = {dir.data(), backup, dir.root() + "/win"};
  const auto before = Snapshot(watched);
  const std::string out_file = dir.root() + "/stdout";
  // Started directly, since Run would wait for the end and leave no chance to send a signal.
  // --verbose brings the status text that the next line waits for.
  MorvekProcess morvek({"--headless", "--preview", "--verbose"}, kBeforeTwo, out_file);
  ASSERT_TRUE(morvek.WaitForLines("previewing Perform Purge on all File Libraries", 1))
      << morvek.Output();
  // Status 3 is that of a halted run. Standard output must stay empty, so that nobody takes part
  // of a list for the whole.
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();
  EXPECT_EQ(ReadAll(out_file), "");
  EXPECT_TRUE(Snapshot(watched) == before);
  EXPECT_TRUE(Executed().empty());
}

TEST_F(BrakePreviewTest, APreviewWhoseServerGoesAwaySaysSoAndEndsUnreachable) {
  Set(section::EVENTS, key::LoseOldFileRefs, "Yes");  // asks the server per record
  // The simulator ends early, while the preview still has records to ask about, so the loss falls
  // in the middle of an event.
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--exit-after", "2"});
  ASSERT_TRUE(sim.ready());
  std::string out;
  // Status 2 is the one a real run gives for an unreachable server.
  EXPECT_EQ(Run({"--headless", "--preview"}, &out), 2) << stderr_text;
  EXPECT_TRUE(out.empty()) << "an account of a preview that did not complete";
  EXPECT_NE(stderr_text.find("morvek: Lost the connection to The Quarn during the "),
            std::string::npos)
      << stderr_text;
}

TEST_F(BrakePreviewTest, ACallerTheUserEventDeletesNoLongerKeepsHisSubjectAlive) {
  // Subject 10: a message from nobody and one from caller 2, who has not called for 400
  // days. Subject 11: a message from nobody and one from caller 1, who called today.
  const ServerTimeValue today = kNowMinutes, long_ago = kNowMinutes - 400 * 1440;
  auto user = [](uint32_t id, const char* handle, ServerTimeValue last) {
    quarn::UserRecord u;
    u.id = id;
    u.handle = handle;
    // Both activity dates get the same value, so neither can make the caller look more recent than
    // the other.
    u.activity_date_1 = u.activity_date_2 = last;
    return quarn::Encode(u);
  };
  auto subject = [](uint32_t id) {
    quarn::SubjectRecord r;
    r.id = id;
    r.conference_id = 1;
    return quarn::Encode(r);
  };
  auto message = [&](uint32_t id, uint32_t subject_id, uint32_t from) {
    quarn::MessageRecord m;
    m.id = id;
    m.subject_id = subject_id;
    m.from_user_id = from;
    // Every message is dated today, so that none can be chosen for its age.
    m.date = today;
    return quarn::Encode(m);
  };
  WriteBase(quarn::PageRule::kUser, "user", {user(1, "Alive", today), user(2, "Gone", long_ago)});
  WriteBase(quarn::PageRule::kBase, "subject", {subject(10), subject(11)});
  WriteBase(quarn::PageRule::kBase, "message",
        {message(100, 10, quarn::kNoUser), message(101, 10, 2), message(102, 11, quarn::kNoUser),
         message(103, 11, 1)});
  // The two purges from SetUp are turned off, so that the expected list holds only commands of the
  // events set below.
  Set(section::EVENTS, key::PurgLog, "No");
  Set(section::EVENTS, key::PurgAllMssg, "No");
  Set(section::EVENTS, key::PurgNoCall, "Yes");
  Set(section::EVENTS, key::PurgAWOL, "365");
  Set(section::EVENTS, key::SilenceInfidels, "Yes");
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());

  std::string out;
  ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &out), 0) << stderr_text;
  const std::vector<std::string> commands = Commands(nlohmann::json::parse(out, nullptr, false));
  // Caller 2 goes first. Messages 100 and 102 are from nobody and go too. Subject 10 is then left
  // with message 101, whose sender has just been deleted, so the subject goes; subject 11 stays
  // because of caller 1. During the preview the server still has caller 2, so the preview must
  // itself account for the deletion it has only listed.
  const std::vector<std::string> expected = {"[delete(USER,2)]", "[delete(message,100)]",
                                             "[delete(message,102)]", "[delete(subject,10)]"};
  EXPECT_EQ(commands, expected) << out;
  ASSERT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;
  EXPECT_EQ(Executed(), expected);
}

// Who and what a preview purges, by name, read from the bases: the caller's handle and
// last call (a control byte in it shown as '?'), the message's subject and date, the
// subject's messages, the file's library, name, size, date and path on disk; the totals
// of the night; --summary keeps only the counts and the totals.
TEST_F(BrakePreviewTest, APreviewNamesWhatItPurges) {
  morvek_test::ScopedTimeZone utc("UTC");
  const ServerTimeValue old = ServerTime(1577880000);  // 2020-01-01 12:00 UTC
  quarn::UserRecord u;
  u.id = 7;
  u.handle = "Bad\x1b[2JNa\x01me";
  u.activity_date_1 = old;
  u.activity_date_2 = old - 60;
  WriteBase(quarn::PageRule::kUser, "user", {quarn::Encode(u)});
  quarn::SubjectRecord topic;
  topic.id = 10;
  topic.title = "Old modems";
  WriteBase(quarn::PageRule::kBase, "subject", {quarn::Encode(topic)});
  auto message = [&](uint32_t id) {
    quarn::MessageRecord m;
    m.id = id;
    m.subject_id = 10;
    m.date = old + id;
    return quarn::Encode(m);
  };
  WriteBase(quarn::PageRule::kBase, "message", {message(100), message(101)});
  const std::string library = dir.root() + "/lib";
  fs::create_directories(library);
  std::ofstream(library + "/GAME.ZIP") << "zip";
  ASSERT_TRUE(platform::WritePrivateProfileString("Drives", "L", library, "WIN.INI"));
  quarn::LibraryRecord lib;
  lib.id = 1;
  lib.path = "L:\\";
  WriteBase(quarn::PageRule::kBase, "library", {quarn::Encode(lib)});
  quarn::FileRecord f;
  f.id = 5;
  f.library_id = 1;
  f.size = 1234;
  f.date = old;
  f.name = "GAME.ZIP";
  WriteBase(quarn::PageRule::kBase, "file", {quarn::Encode(f)});
  for (const auto& [k, v] : std::vector<std::pair<std::string_view, const char*>>{
           {key::PurgLog, "No"},
           {key::PurgNoCall, "Yes"},
           {key::PurgAWOL, "365"},
           {key::PurgAllMssgAge, "365"},
           {key::PurgAllFile, "Yes"},
           {key::PurgAllFileAge, "365"},
           {key::PurgAllFileDLs, "10"},
           {key::DontFileAround, "Yes"}})
    Set(section::EVENTS, k, v);
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());

  std::string text, summary, out;
  ASSERT_EQ(Run({"--headless", "--preview"}, &text), 0) << stderr_text;
  const std::string disk = library + "/GAME.ZIP";
  const std::string events =
      "Purge Inactive User(s) (PurgNoCall): 1 caller\n"
      "Perform purge on all public messages (PurgAllMssg): 2 messages, 1 subject\n"
      "Perform Purge on all File Libraries (PurgAllFile): 1 file record, 1 file deleted on disk\n";
  const std::string total =
      "Total: 1 caller, 2 messages, 1 subject, 1 file record, 1 file deleted on disk.\n";
  EXPECT_NE(text.find("Preview of the maintenance run at 2025-12-23 01:59; nothing was changed.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n" + events.substr(0, events.find('\n') + 1) +
                      "  caller 7 \"Bad?[2JNa?me\", last call 2020-01-01 12:00\n\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  message 100 in \"Old modems\", 2020-01-01 13:40\n"
                      "  message 101 in \"Old modems\", 2020-01-01 13:41\n"
                      "  subject 10 \"Old modems\", 2 messages\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  file 5 \"GAME.ZIP\" in L:\\, 1234 bytes, 2020-01-01 12:00; deletes " +
                      disk + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - total.size() - 1), "\n" + total);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);

  ASSERT_EQ(Run({"--headless", "--preview", "--summary"}, &summary), 0) << stderr_text;
  EXPECT_EQ(summary.substr(summary.find("\n\n") + 2), events + "\n" + total);

  ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &out), 0) << stderr_text;
  const nlohmann::json preview = nlohmann::json::parse(out, nullptr, false);
  ASSERT_FALSE(preview.is_discarded()) << out;
  ASSERT_EQ(preview["events"].size(), 3u) << out;
  const nlohmann::json& caller = preview["events"][0]["items"][0];
  EXPECT_EQ(caller["command"], "[delete(USER,7)]");
  EXPECT_EQ(caller["kind"], "caller");
  EXPECT_EQ(caller["id"], 7);
  EXPECT_EQ(caller["name"], u.handle);  // JSON escapes what it carries
  EXPECT_EQ(caller["date"], "2020-01-01 12:00");
  EXPECT_EQ(preview["events"][1]["items"][2]["messages"], 2);
  const nlohmann::json& file = preview["events"][2]["items"][0];
  EXPECT_EQ(file["library"], "L:\\");
  EXPECT_EQ(file["size"], 1234);
  EXPECT_EQ(file["path"], disk);
  EXPECT_EQ(preview["totals"], nlohmann::json::parse(R"({"callers":1,"messages":2,"subjects":1,
      "files":1,"callers_reset":0,"files_on_disk":1})"));
}

// The sample board's N: share, mounted on an empty mount point or on one that is not
// there: the dead-reference purge keeps its libraries, and the preview says so, in the
// text and the JSON, with the run's own lines, before the run that then sends the same.
// Its libraries on a removable A: and an unmapped Q: are passed over, and said so too.
TEST_F(BrakePreviewTest, APreviewSaysWhichLibrariesASafetyRuleKeeps) {
  struct Case {
    const char* name;
    bool mount_point_there;
    const char* decision;  // the one the run makes, about the share's library
  };
  const Case cases[] = {
      {"an empty mount point", true,
       "empty_library: Library N:\\ holds none of its records' files (a share or drive not "
       "mounted?): none of its file references purged."},
      {"a missing mount point", false,
       "missing_library: Library directory N:\\ is not there: none of its file references "
       "purged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimDir board;  // a Windows directory of its own
    board.Generate(100, 100, 300);
    const std::string mount = board.root() + "/mnt/n";
    if (c.mount_point_there) fs::create_directories(mount);
    ASSERT_TRUE(platform::WritePrivateProfileString("Drives", "N", mount, "WIN.INI"));
    Set(section::SYSTEM, key::QRDDir, board.data());
    Set(section::SYSTEM, key::BUDir, backup);
    Set(section::LOGGING, key::LogEvent, "Yes");
    Set(section::EVENTS, key::LoseOldFileRefs, "Yes");
    SimProcess sim({"--data", board.data(), "--journal", board.journal()});
    ASSERT_TRUE(sim.ready());

    std::string json_out, text_out;
    ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &json_out), 0) << stderr_text;
    ASSERT_EQ(Run({"--headless", "--preview"}, &text_out), 0) << stderr_text;
    const nlohmann::json preview = nlohmann::json::parse(json_out, nullptr, false);
    ASSERT_FALSE(preview.is_discarded()) << json_out;
    const std::string decision = c.decision;
    const std::string rule = decision.substr(0, decision.find(':'));
    const std::string line = decision.substr(rule.size() + 2);
    const std::string unmapped =
        "library_drive: Library Q:\\OFFLINE is on Q:, which WIN.INI [Drives] does not map: its "
        "files are not purged.";
    std::vector<std::string> decisions = Decisions(preview);
    std::sort(decisions.begin(), decisions.end());
    std::vector<std::string> expected = {
        decision, unmapped,
        "library_drive: Library A:\\ARCHIVE is on A:, a removable drive (WIN.INI [DriveTypes]): "
        "its files are not purged."};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decisions, expected) << json_out;
    EXPECT_NE(text_out.find("\n  safety rule (" + rule + "): " + line + "\n"), std::string::npos)
        << text_out;

    ASSERT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;
    const std::vector<std::string> executed = Executed(board);
    EXPECT_EQ(executed, Commands(preview));
    EXPECT_FALSE(executed.empty()) << "the libraries on D: are purged";
    EXPECT_NE(Log().find("  " + line + "\r\n"), std::string::npos) << Log();  // CR LF lines
    EXPECT_NE(Log().find("  " + unmapped.substr(unmapped.find(' ') + 1) + "\r\n"),
              std::string::npos)
        << Log();
  }
}

// Files the run leaves on disk: a name from the server that is not a plain file name, a
// name that no file has exactly while two differ from it in case, and a name with
// wildcards (said in the log too). The preview lists their commands, no file, and why.
TEST_F(BrakePreviewTest, APreviewSaysWhyAFileStaysOnDisk) {
  const std::string library = dir.root() + "/lib";
  fs::create_directories(library);
  std::ofstream(library + "/PAIR.ZIP") << "a";
  std::ofstream(library + "/Pair.Zip") << "b";
  fs::create_directories(library + "/SUBDIR.ZIP");  // a directory of a record's name: kept
  std::ofstream(dir.root() + "/ESCAPE.ZIP") << "c";
  ASSERT_TRUE(platform::WritePrivateProfileString("Drives", "L", library, "WIN.INI"));
  quarn::LibraryRecord lib;
  lib.id = 1;
  lib.path = "L:\\";
  WriteBase(quarn::PageRule::kBase, "library", {quarn::Encode(lib)});
  auto file = [](uint32_t id, const char* name) {
    quarn::FileRecord f;
    f.id = id;
    f.library_id = 1;
    f.date = kNowMinutes - 1000 * 1440;
    f.name = name;
    return quarn::Encode(f);
  };
  std::ofstream(library + "/*.ZIP") << "d";  // a file of a name with wildcards: kept too
  WriteBase(quarn::PageRule::kBase, "file",
            {file(1, "..\\ESCAPE.ZIP"), file(2, "pair.zip"), file(3, "subdir.zip"),
             file(4, "*.ZIP")});
  Set(section::EVENTS, key::PurgLog, "No");
  Set(section::EVENTS, key::PurgAllMssg, "No");
  Set(section::EVENTS, key::PurgAllFile, "Yes");
  Set(section::EVENTS, key::PurgAllFileAge, "500");
  Set(section::EVENTS, key::PurgAllFileDLs, "10");
  Set(section::EVENTS, key::DontFileAround, "Yes");
  Set(section::LOGGING, key::LogFileName, "..\\escape.log");  // the run's own decision
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());

  std::string out;
  ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &out), 0) << stderr_text;
  const nlohmann::json preview = nlohmann::json::parse(out, nullptr, false);
  ASSERT_EQ(preview["decisions"].size(), 1u) << out;
  EXPECT_EQ(preview["decisions"][0]["rule"], "log_name");
  EXPECT_EQ(preview["decisions"][0]["text"],
            "LogFileName \"..\\escape.log\" is not a plain file name in the backup directory; "
            "this log is morvek.log.");
  ASSERT_EQ(preview["events"].size(), 1u) << out;
  EXPECT_EQ(Commands(preview), (std::vector<std::string>{"[delete(file,1)]", "[delete(file,2)]",
                                                         "[delete(file,3)]", "[delete(file,4)]"}));
  EXPECT_TRUE(preview["events"][0]["files"].empty()) << out;
  EXPECT_EQ(Decisions(preview),
            (std::vector<std::string>{
                "unsafe_file_name: The Quarn names file #1 \"..\\ESCAPE.ZIP\", not a plain file "
                "name: not deleted on disk.",
                "ambiguous_file_name: No file is named L:\\pair.zip exactly and several differ "
                "from it only in case: none of them deleted on disk.",
                "wildcard_file_name: The Quarn names file #4 \"*.ZIP\", a name with wildcards: "
                "not deleted on disk."}));

  ASSERT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;
  EXPECT_EQ(Executed(), Commands(preview));
  for (const char* f : {"/lib/PAIR.ZIP", "/lib/Pair.Zip", "/lib/SUBDIR.ZIP", "/ESCAPE.ZIP", "/lib/*.ZIP"})
    EXPECT_TRUE(fs::exists(dir.root() + f)) << f;
}

TEST_F(BrakePreviewTest, TheBrakeHoldsPurgesAndReleaseLetsOneRunThrough) {
  struct Case {
    const char* name;
    int64_t reference_offset_minutes;  // the last completed run, against now
    const char* max_share;
    bool clock_held;
  };
  const Case cases[] = {
      {"clock set back two days", 2 * 1440, "0", true},
      {"clock 60 days on", -60 * 1440, "0", true},
      {"80 % of the messages against MaxPurgeShare=50", -1440, "50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.journal());
    const std::string reference =
        ReferenceText(static_cast<ServerTimeValue>(kNowMinutes + c.reference_offset_minutes));
    std::ofstream(backup + "/morvek.state", std::ios::binary) << reference;
    Set(section::SAFETY, key::MaxPurgeShare, c.max_share);
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());

    EXPECT_EQ(Run({"-E", "--headless"}), 6) << stderr_text;
    const std::vector<std::string> sent = Executed();
    for (const std::string& command : sent) EXPECT_EQ(command.rfind("[delete(", 0), std::string::npos) << command;
    // One line names what was held and why, and the way through.
    const std::string all = Log();  // this run's entry first, the earlier ones after it
    const size_t begin = all.find("BEGIN ");
    const std::string log = all.substr(begin, all.find("BEGIN ", begin + 1) - begin);
    const std::string held = "  Held by the safety brake: ";
    EXPECT_NE(log.find(held), std::string::npos) << log;
    EXPECT_EQ(log.find(held), log.rfind(held)) << log;
    const std::string line = log.substr(log.find(held), log.find('\r', log.find(held)) - log.find(held));
    EXPECT_NE(line.find(". Once you have checked the board, morvek -E --headless --release-brake "
                        "runs the purges and makes that run the reference."),
              std::string::npos) << line;
    if (c.clock_held) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(line.rfind(held + "Purge Quarn Log and Perform purge on all public messages: the "
                                  "clock reads ",
                           0),
                0u)
          << line;
      EXPECT_EQ(line.find("the clock reads"), line.rfind("the clock reads")) << line;
      EXPECT_EQ(State(), reference) << "a wrong clock never becomes the reference";
    } else {
      EXPECT_EQ(sent.size(), 1u) << "the call log purge goes on";
      EXPECT_EQ(line.rfind(held + "Perform purge on all public messages: it would remove ", 0), 0u)
          << line;
      EXPECT_NE(line.find("more than MaxPurgeShare 50%"), std::string::npos) << line;
      EXPECT_EQ(State(), ReferenceText(kNowMinutes));
    }
  }
  // The last case once more, released: its purges are sent and it becomes the reference.
  std::ofstream(backup + "/morvek.state", std::ios::binary) << ReferenceText(kNowMinutes + 2880);
  std::filesystem::remove(dir.journal());
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  EXPECT_EQ(Run({"-E", "--headless", "--release-brake"}), 0) << stderr_text;
  EXPECT_GT(Executed().size(), 100u);
  EXPECT_EQ(State(), ReferenceText(kNowMinutes));
  EXPECT_NE(Log().find("  Safety brake released for this run."), std::string::npos);
}

// A board that has run before and lost its reference (both copies removed, a dangling
// link, an unmounted backup disk) with the clock 1000 days on: the purges are held, against
// the bases' own dates or the copy in the Windows directory. A release records the night,
// and the next one at that clock passes.
TEST_F(BrakePreviewTest, LosingTheReferenceDoesNotDisarmTheClockBrake) {
  const std::string far_on = std::to_string(std::stoll(kBeforeTwo) + 1000 * 86400);
  const std::string windows_copy = dir.root() + "/win/morvek.state";
  auto deletes = [&] {
    size_t n = 0;
    for (const std::string& c : Executed()) n += c.rfind("[delete(", 0) == 0;
    return n;
  };
  std::ofstream(backup + "/USER.QRZ") << "a backup";
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    ASSERT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;  // the last completed run
  }
  ASSERT_EQ(ReadAll(windows_copy), ReferenceText(kNowMinutes, true));
  ASSERT_EQ(State(), ReferenceText(kNowMinutes, true));
  struct Case {
    const char* name;
    bool backup_link;     // BUDir's copy a dangling link (else removed)
    bool keep_copy;       // the Windows directory's copy stays
    bool backup_missing;  // BUDir names a directory that is not there
    const char* log;      // in the log, when BUDir is there
  };
  const Case cases[] = {
      {"both copies removed", false, false, false,
       "  Safety brake: earlier runs were recorded but neither copy of the last completed run "
       "can be read; the clock is checked against the newest date in the bases ("},
      {"a dangling link", true, false, false, "more than 45 days after the newest date in the bases"},
      {"the backup disk not mounted", false, true, true, nullptr},
  };
  const std::string saved_copy = ReadAll(windows_copy);
  Set(section::EVENTS, key::PurgNoCall, "Yes");  // event 4, with ExpMemChek off
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(backup + "/morvek.state");
    fs::remove(backup + "/morvek.log");
    if (c.backup_link) fs::create_symlink(dir.root() + "/gone", backup + "/morvek.state");
    fs::remove(windows_copy);
    if (c.keep_copy) std::ofstream(windows_copy, std::ios::binary) << saved_copy;
    Set(section::SYSTEM, key::BUDir, c.backup_missing ? dir.root() + "/unmounted" : backup);
    fs::remove(dir.journal());
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    MorvekProcess morvek({"-E", "--headless"}, far_on);
    EXPECT_EQ(morvek.Wait(), 6) << morvek.Output();
    EXPECT_EQ(deletes(), 0u);
    if (!c.backup_missing) {
      // The report marks what was held, never an event that is off (ExpMemChek).
      const nlohmann::json report =
          nlohmann::json::parse(ReadAll(backup + "/morvek-report.json"), nullptr, false);
      ASSERT_FALSE(report.is_discarded());
      std::vector<std::string> held;
      for (const auto& e : report["events"])
        if (e.contains("held")) held.push_back(e["key"]);
      EXPECT_EQ(held, (std::vector<std::string>{"PurgLog", "PurgNoCall", "PurgAllMssg"}));
    }
    if (c.log) {
      EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
    }
  }
  // Released, the night goes through and becomes the reference: the next night at that
  // clock passes.
  Set(section::SYSTEM, key::BUDir, backup);
  fs::remove(backup + "/morvek.state");
  fs::remove(windows_copy);
  for (const bool release : {true, false}) {
    SCOPED_TRACE(release ? "released" : "the next night");
    fs::remove(dir.journal());
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    std::vector<std::string> args = {"-E", "--headless"};
    if (release) args.push_back("--release-brake");
    MorvekProcess morvek(args, far_on);
    EXPECT_EQ(morvek.Wait(), 0) << morvek.Output();
    EXPECT_EQ(ReadAll(windows_copy), ReferenceText(ServerTime(std::stoll(far_on)), true));
    EXPECT_EQ(State(), ReadAll(windows_copy));
    if (release) {
      EXPECT_GT(deletes(), 0u);
    }
  }
  // With BuQRDs on, a backup directory that holds no backup after recorded runs (an empty
  // mount point) holds the purges of a run that makes none.
  Set(section::EVENTS, key::BuQRDs, "Yes");
  const std::string empty_mount = dir.root() + "/mnt";
  fs::create_directories(empty_mount);
  Set(section::SYSTEM, key::BUDir, empty_mount);
  fs::remove(dir.journal());
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless"}, far_on);
  EXPECT_EQ(morvek.Wait(), 6) << morvek.Output();
  EXPECT_EQ(deletes(), 0u);
  const std::string log = ReadAll(empty_mount + "/morvek.log");
  EXPECT_NE(log.find("the last completed run saw a backup in " + empty_mount +
                     ", which is not there now, holds none or lacks the brake's copy of that run "
                     "(a backup disk not mounted?)"),
            std::string::npos)
      << log;
}

TEST_F(BrakePreviewTest, ADamagedReferenceAndABadSettingNeverBlockTheNight) {
  std::ofstream(backup + "/morvek.state", std::ios::binary) << "LastRun=yesterday\n";
  Set(section::SAFETY, key::MaxGapDays, "-3");
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  // The preview says what the run will say of them.
  std::string out;
  ASSERT_EQ(Run({"--headless", "--preview", "--json"}, &out), 0) << stderr_text;
  const nlohmann::json preview = nlohmann::json::parse(out, nullptr, false);
  std::vector<std::string> decisions;
  for (const auto& d : preview["decisions"])
    decisions.push_back(d["rule"].get<std::string>() + ": " + d["text"].get<std::string>());
  EXPECT_EQ(decisions,
            (std::vector<std::string>{
                "safety_setting: Safety brake: [SAFETY] MaxGapDays=-3 is out of range; the "
                "default 45 is used.",
                "safety_brake: Safety brake: " + backup +
                    "/morvek.state is damaged; it is written anew after this run.",
                "safety_brake: Safety brake: earlier runs were recorded but neither copy of the "
                "last completed run can be read; the clock is checked against the newest date "
                "in the bases (" + ServerTimeText(ServerTime(SimDir::kNow)) + ")."}))
      << out;
  EXPECT_EQ(Run({"-E", "--headless"}), 0) << stderr_text;
  EXPECT_GT(Executed().size(), 100u);
  const std::string log = Log();
  EXPECT_NE(log.find("morvek.state is damaged; it is written anew after this run."),
            std::string::npos) << log;
  EXPECT_NE(log.find("[SAFETY] MaxGapDays=-3 is out of range; the default 45 is used."),
            std::string::npos) << log;
  EXPECT_EQ(State(), ReferenceText(kNowMinutes));
}

// The system event's backup did not save the bases: its purges are held, the server's
// own purges included. Cases: no base can be copied (a directory holds the temporary
// copy's name; one file at a time, so that the copy is qrd.tmp), and a data directory
// without a database file (a share not mounted) while the server runs on its own data.
TEST_F(BrakePreviewTest, ABackupThatSavedNotEveryBaseHoldsThePurgesOfTheSystemEvent) {
  Set(section::EVENTS, key::BuQRDs, "Yes");
  Set(section::SCHEDULER, key::Time, "2:00");
  Set(section::BACKUP, key::CodecThreads, "1");
  const std::string unmounted = dir.root() + "/unmounted";
  fs::create_directories(unmounted);
  for (const bool no_files : {false, true}) {
    SCOPED_TRACE(no_files ? "no database file" : "no temporary copy");
    fs::remove_all(backup);
    fs::create_directories(backup + (no_files ? "" : "/qrd.tmp"));
    fs::remove(dir.journal());
    if (no_files) Set(section::SYSTEM, key::QRDDir, unmounted);
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());

    MorvekProcess morvek({"--headless", "--verbose"}, kBeforeTwo);
    ASSERT_TRUE(morvek.WaitForLines("morvek: system event held by the safety brake: nothing purged (", 1))
        << morvek.Output();
    morvek.Wait(SIGTERM);
    EXPECT_TRUE(Executed().empty());
    EXPECT_NE(Log().find("  Held by the safety brake: Purge Quarn Log and Perform purge on all "
                         "public messages: the backup before the run skipped a database file or "
                         "found none."),
              std::string::npos) << Log() << morvek.Output();
    EXPECT_NE(morvek.Output().find("morvek: backup did not complete\n"), std::string::npos)
        << morvek.Output();
  }
}

// The backup disk not mounted: tonight's backup goes whole onto the empty mount point,
// which lacks the reference that last night's run left beside its backup: held.
TEST_F(BrakePreviewTest, AnUnmountedBackupDiskHoldsThePurgesOfTheSystemEvent) {
  SimDir board;  // a small one of its own: the backup is made for real
  board.Generate(20, 60, 20);
  const std::string mount_point = board.root() + "/mnt";
  fs::create_directories(mount_point);
  Set(section::SYSTEM, key::QRDDir, board.data());
  Set(section::SYSTEM, key::BUDir, mount_point);
  Set(section::LOGGING, key::LogEvent, "Yes");
  Set(section::EVENTS, key::PurgLog, "Yes");
  Set(section::EVENTS, key::BuQRDs, "Yes");
  Set(section::SCHEDULER, key::Time, "2:00");
  std::ofstream(board.root() + "/win/morvek.state", std::ios::binary)
      << ReferenceText(kNowMinutes - 1440, true);
  SimProcess sim({"--data", board.data(), "--journal", board.journal()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"--headless", "--verbose"}, kBeforeTwo);
  ASSERT_TRUE(morvek.WaitForLines("morvek: system event held by the safety brake: nothing purged (", 1))
      << morvek.Output();
  morvek.Wait(SIGTERM);
  EXPECT_TRUE(Executed(board).empty());
  const std::string log = ReadAll(mount_point + "/morvek.log");
  EXPECT_NE(log.find("  Held by the safety brake: Purge Quarn Log: the last completed run saw a "
                     "backup in " + mount_point + ", which is not there now, holds none or lacks "
                     "the brake's copy of that run (a backup disk not mounted?)."),
            std::string::npos)
      << log << morvek.Output();
}

}  // namespace
}  // namespace morvek
