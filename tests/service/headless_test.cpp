// The headless program against quarn-sim: the daily event by itself under a fixed clock,
// run-once mode, a stop request while busy, and the backup and restore commands. The
// program's standard error is read line by line; nothing sleeps.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "morvek/settings/settings.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"
#include "tests/run/every_event.h"

namespace morvek {
namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class HeadlessTest : public ::testing::Test {
 protected:
  virtual void GenerateBbs() { dir.Generate(20, 60, 20); }
  void SetUp() override {
    GenerateBbs();
    backup = UseBoard(dir);
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
    ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "2:00"));
  }
  int Count(const std::string& word) const {
    std::vector<std::string> lines = dir.JournalLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(word) != std::string::npos;
    }));
  }
  std::string Log() const {
    std::ifstream in(backup + "/morvek.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(backup))
      if (e.path().extension() == ".qrz") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The data directory's regular files and their bytes.
  std::map<std::string, std::string> DataFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.data()))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path().string());
    return files;
  }

  SimDir dir;
  std::string backup;
};

TEST_F(HeadlessTest, ServiceRunsTheDailyEventOnceWithItsBackupAndEndsOnSigterm) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuQRDs, "Yes"));
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"--headless", "--verbose"}, kBeforeTwo);
  // Idle before 2:00, the event, then idle again with the night's end in the status line: a
  // second event would start right there.
  ASSERT_TRUE(morvek.WaitForLines("morvek: system event done: nothing purged", 1))
      << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 0) << morvek.Output();

  std::string out = morvek.Output();
  EXPECT_NE(out.find("morvek: system event at 02:00:00\n"), std::string::npos) << out;
  // The moved clock is said on standard error and in the log, never silently taken.
  EXPECT_NE(out.find(std::string("morvek: MORVEK_FAKE_TIME is set: the clock starts at ") +
                     kBeforeTwo + " seconds (a test aid)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(Log().find("MORVEK_FAKE_TIME is set (a test aid)"), std::string::npos) << Log();
  // The start and end lines nest: the event around its backup and its run.
  size_t at = 0;
  for (const char* line : {"system event started", "backup started", "backup done",
                           "maintenance run started", "Call Log purged of entries",
                           "maintenance run done", "system event done"}) {
    at = out.find(std::string("morvek: ") + line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(Count("purgelog"), 1);
  EXPECT_FALSE(Backups().empty());
  EXPECT_NE(std::find(Backups().begin(), Backups().end(), "user.qrz"), Backups().end());
  std::string log = Log();
  EXPECT_NE(log.find("BEGIN Lord Morvek System Event Log for Tue Dec 23 02:00"), std::string::npos)
      << log;
  EXPECT_NE(log.find("END Log File for"), std::string::npos) << log;
}

TEST_F(HeadlessTest, RunOnceEndsWithTheRunsStatus) {
  {
    MorvekProcess morvek({"-E", "--headless"});  // no server
    EXPECT_EQ(morvek.Wait(), 2);
    EXPECT_NE(morvek.Output().find("[System Error] Unable to contact The Quarn"),
              std::string::npos)
        << morvek.Output();
  }
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuQRDs, "Yes"));  // never in run-once mode
  MorvekProcess morvek({"-Enow", "--headless"}, kAtThree);
  EXPECT_EQ(morvek.Wait(), 0) << morvek.Output();
  EXPECT_EQ(Count("purgelog"), 1);
  EXPECT_TRUE(Backups().empty());
  EXPECT_NE(Log().find("END Log File for"), std::string::npos);
}

// Every run leaves its record: --report prints it and ends with that run's status, the
// [REPORT] mail goes to the sendmail on PATH and the metrics file follows the last run.
TEST_F(HeadlessTest, EachRunIsReportedMailedAndMeasured) {
  const std::string bin = dir.root() + "/bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/sendmail") << "#!/bin/sh\necho \"$@\" >> \"" << dir.root()
                                   << "/sendmail.args\"\ncat >> \"" << dir.root()
                                   << "/mail.txt\"\n";
  std::filesystem::permissions(bin + "/sendmail", std::filesystem::perms::owner_all);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
  const std::string metrics = dir.root() + "/morvek.prom";
  ASSERT_TRUE(WriteSetting(section::REPORT, key::MailTo, "sysop@bbs.example"));
  ASSERT_TRUE(WriteSetting(section::REPORT, key::MetricsFile, metrics));
  auto report = [](int* status) { return MorvekReport(status); };
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  int status = -1;
  EXPECT_NE(report(&status).find("no report yet"), std::string::npos);
  EXPECT_EQ(status, 1);
  {
    MorvekProcess morvek({"-E", "--headless"});  // no server
    EXPECT_EQ(morvek.Wait(), 2);
  }
  std::string text = report(&status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(text.rfind("Unreachable: the maintenance run (-E) of ", 0), 0u) << text;
  EXPECT_NE(text.find(" did not run: Unable to contact The Quarn.\nrun once: unreachable (exit "
                      "status 2)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("why: Unable to contact The Quarn\n"), std::string::npos) << text;
  EXPECT_EQ(read(dir.root() + "/sendmail.args"), "-t -i\n");
  const std::string mail = read(dir.root() + "/mail.txt");
  EXPECT_NE(mail.find("To: sysop@bbs.example\nSubject: Morvek: run once unreachable: Unable to "
                      "contact The Quarn\n"),
            std::string::npos)
      << mail;
  EXPECT_NE(mail.find("\n\n" + text), std::string::npos) << mail;  // the same text
  EXPECT_NE(read(metrics).find("\nmorvek_last_run_success 0\n"), std::string::npos);
  // The units' failure hook mails the same report, naming the unit that failed.
  std::filesystem::remove(dir.root() + "/mail.txt");
  ASSERT_EQ(std::system(("MONITOR_UNIT=morvek-nightly.service MONITOR_SERVICE_RESULT=exit-code "
                         "MONITOR_EXIT_STATUS=2 " +
                         std::string(MORVEK) + " --headless --mail-report")
                            .c_str()),
            0);
  const std::string hook_mail = read(dir.root() + "/mail.txt");
  EXPECT_NE(hook_mail.find("Subject: Morvek: morvek-nightly.service failed\n"), std::string::npos)
      << hook_mail;
  EXPECT_NE(hook_mail.find("\n\nmorvek-nightly.service failed (exit-code, exit status 2)\n\n" +
                           text),
            std::string::npos)
      << hook_mail;

  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless"}, kAtThree);
  EXPECT_EQ(morvek.Wait(), 0) << morvek.Output();
  text = report(&status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.rfind("Completed: the maintenance run (-E) of 2025-12-23 ", 0), 0u) << text;
  EXPECT_NE(text.find("\n  Purge Quarn Log: ran, "), std::string::npos) << text;
  EXPECT_NE(read(metrics).find("\nmorvek_last_run_success 1\n"), std::string::npos);
  const std::string history = read(backup + "/morvek-history.jsonl");
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 2);
  // [REPORT] HistoryNights: a value that is no count is said and the default kept; 1 keeps
  // the newest night alone.
  for (const auto& [nights, lines] : {std::pair{"0", 3}, {"1", 1}}) {
    ASSERT_TRUE(WriteSetting(section::REPORT, key::HistoryNights, nights));
    MorvekProcess again({"-E", "--headless"}, kAtThree);
    EXPECT_EQ(again.Wait(), 0) << again.Output();
    const bool said = again.Output().find("morvek: [REPORT] HistoryNights=0 is not a count from 1 "
                                          "to 10000: 400 nights kept\n") != std::string::npos;
    EXPECT_EQ(said, std::string(nights) == "0") << again.Output();
    const std::string kept = read(backup + "/morvek-history.jsonl");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), lines);
  }
  ::setenv("PATH", saved_path.c_str(), 1);
}

// A server that dies under the run: status 2, the loss on standard error and in the
// log, which has no END line.
TEST_F(HeadlessTest, RunOnceWithAServerThatDiesEndsWithTwo) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgNoCall, "Yes"));
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--exit-after", "1"});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless"});
  EXPECT_EQ(morvek.Wait(), 2) << morvek.Output();
  EXPECT_NE(morvek.Output().find("morvek: Lost the connection to The Quarn during the "),
            std::string::npos)
      << morvek.Output();
  const std::string log = Log();
  EXPECT_NE(log.find("Lost the connection to The Quarn during"), std::string::npos) << log;
  EXPECT_EQ(log.find("END Log File for"), std::string::npos) << log;
  EXPECT_EQ(log.find("inactive callers purged"), std::string::npos) << log;
  const nlohmann::json record =
      nlohmann::json::parse(ReadAll(backup + "/morvek-report.json"), nullptr, false);
  EXPECT_EQ(record.value("outcome", ""), "unreachable") << record;
  EXPECT_EQ(record.value("exit_status", -1), 2);
  EXPECT_EQ(record.value("reason", "").rfind("lost the connection to The Quarn during ", 0), 0u)
      << record;
}

TEST_F(HeadlessTest, SigtermWhileBusyHaltsTheRunAndEndsWithThree) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "1500"});
  ASSERT_TRUE(sim.ready());
  // The status text comes while the run is busy (the start line comes just before).
  MorvekProcess morvek({"-E", "--headless", "--verbose"});
  ASSERT_TRUE(morvek.WaitForLines("purging BBS log...", 1)) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();
  EXPECT_EQ(Log().find("END Log File for"), std::string::npos);  // halted: no END line
}

// A stop signal ends a wait for the server at once, not when the server answers: with a
// server that takes a minute per answer the program has ended within a few seconds.
TEST_F(HeadlessTest, SigtermEndsAWaitForTheServer) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "60000"});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"-E", "--headless", "--verbose"});
  ASSERT_TRUE(morvek.WaitForLines("purging BBS log...", 1)) << morvek.Output();
  auto signalled = std::chrono::steady_clock::now();
  EXPECT_EQ(morvek.Wait(SIGTERM), 3) << morvek.Output();
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
  EXPECT_EQ(morvek.Output().find("lost the connection"), std::string::npos) << morvek.Output();
}

// A FIFO named like a database neither blocks the backup nor is taken for one: it is
// named as skipped, and the backup ends as incomplete. One named like a backup is passed
// over by the restore, and named.
TEST_F(HeadlessTest, AFifoInTheDataDirectoryIsSkipped) {
  ASSERT_EQ(::mkfifo((dir.data() + "/evil.qrd").c_str(), 0600), 0);
  MorvekProcess backup_run({"--headless", "--backup"});
  EXPECT_NE(backup_run.Wait(), -1) << backup_run.Output();
  const std::string out = backup_run.Output();
  EXPECT_NE(out.find("cannot read evil.qrd, skipped..."), std::string::npos) << out;
  // Run Now > Backup says so in its box and its report; it writes no log entry.
  EXPECT_NE(out.find("[Backup incomplete] The backup skipped these database files; their old "
                     "backups stay: evil.qrd"),
            std::string::npos)
      << out;
  const nlohmann::json report =
      nlohmann::json::parse(ReadAll(backup + "/morvek-report.json"), nullptr, false);
  EXPECT_EQ(report.value("outcome", ""), "failed") << report;
  EXPECT_EQ(report.value("reason", ""), "backup incomplete, skipped evil.qrd") << report;
  EXPECT_FALSE(std::filesystem::exists(backup + "/morvek.log"));
  const std::vector<std::string> backups = Backups();
  EXPECT_NE(std::find(backups.begin(), backups.end(), "user.qrz"), backups.end());
  EXPECT_EQ(std::find(backups.begin(), backups.end(), "evil.qrz"), backups.end());
  ASSERT_EQ(::mkfifo((backup + "/evil.qrz").c_str(), 0600), 0);
  MorvekProcess restore({"--headless", "--restore"});
  EXPECT_EQ(restore.Wait(), 0) << restore.Output();
  EXPECT_NE(restore.Output().find("morvek: evil.qrz is not a regular file, skipped...\n"),
            std::string::npos)
      << restore.Output();
}

// The system event's backup that skips a file says so in the night's one log entry, first
// after its BEGIN line; the maintenance run's account follows.
TEST_F(HeadlessTest, TheEventBackupsSkippedFilesOpenTheNightsLogEntry) {
  ASSERT_EQ(::mkfifo((dir.data() + "/evil.qrd").c_str(), 0600), 0);
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuQRDs, "Yes"));
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"--headless"}, kBeforeTwo);
  ASSERT_TRUE(morvek.WaitForLines("system event held by the safety brake", 1)) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 0) << morvek.Output();
  const std::string log = Log();
  size_t begins = 0;
  for (size_t at = log.find("BEGIN "); at != std::string::npos; at = log.find("BEGIN ", at + 1))
    ++begins;
  EXPECT_EQ(begins, 1u) << log;
  const size_t after_begin = log.find("\r\n", log.find("BEGIN ")) + 2;
  EXPECT_EQ(log.find("    Backup of evil.qrd skipped; its old backup stays.\r\n"
                     "  Backup incomplete: 1 database file skipped.\r\n\r\n"),
            after_begin)
      << log;
  EXPECT_NE(log.find("END Log File for"), std::string::npos) << log;
}

// One Morvek per Windows directory: beside a running service, every other mode that
// changes something ends at once with 5 and one line naming the service's process.
// The lock is the Windows directory's: a start with another environment (cron has no
// XDG_RUNTIME_DIR of the session) sees it too.
TEST_F(HeadlessTest, ASecondMorvekOnTheSameWindowsDirectoryEndsWithFive) {
  for (const char* d : {"/session", "/cron"}) ASSERT_EQ(::mkdir((dir.root() + d).c_str(), 0700), 0);
  std::optional<morvek_test::ScopedEnv> runtime;
  runtime.emplace("XDG_RUNTIME_DIR", dir.root() + "/session");
  MorvekProcess service({"--headless"}, kAtThree);
  ASSERT_TRUE(service.WaitForLines("system event at", 1)) << service.Output();
  const std::string line = "morvek: another Morvek runs on this Windows directory (process " +
                           std::to_string(service.pid()) + "); this one ends\n";
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--headless"}, {"-E", "--headless"}, {"--backup"}, {"--restore"}}) {
    MorvekProcess second(args);
    EXPECT_EQ(second.Wait(), 5) << args[0];
    EXPECT_EQ(second.Output(), line) << args[0];
  }
  runtime.emplace("XDG_RUNTIME_DIR", dir.root() + "/cron");
  {
    MorvekProcess from_cron({"--backup"});
    EXPECT_EQ(from_cron.Wait(), 5) << from_cron.Output();
  }
  runtime.reset();
#ifdef MORVEK_WITH_GUI
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);  // the window too
  MorvekProcess window({});
  ::unsetenv("QT_QPA_PLATFORM");
  // Its stop box comes after the line; SIGTERM answers it.
  ASSERT_TRUE(window.WaitForLines("another Morvek runs", 1)) << window.Output();
  EXPECT_EQ(window.Wait(SIGTERM), 5);
  EXPECT_NE(window.Output().find(line), std::string::npos) << window.Output();
#endif
  // Removing the lock file does not free the lock, nor hide who holds it.
  ASSERT_EQ(::unlink((dir.root() + "/win/morvek.lock").c_str()), 0);
  {
    MorvekProcess second({"-E", "--headless"});
    EXPECT_EQ(second.Wait(), 5) << second.Output();
    EXPECT_EQ(second.Output(), line);
  }
  EXPECT_EQ(service.Wait(SIGTERM), 0) << service.Output();
  MorvekProcess after({"--backup"});  // the lock went with the service
  EXPECT_EQ(after.Wait(), 0) << after.Output();
}

// A backup that saved nothing is a failure: with BUDir missing every file is skipped and
// the status is 1, so that "--backup && -E" never purges without a backup.
TEST_F(HeadlessTest, BackupThatSkippedFilesEndsWithOne) {
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, dir.root() + "/no-such-dir"));
  MorvekProcess backup_run({"--headless", "--backup"});
  EXPECT_EQ(backup_run.Wait(), 1) << backup_run.Output();
  const std::string out = backup_run.Output();
  EXPECT_NE(out.find("cannot write the backup of user.qrd, skipped..."), std::string::npos) << out;
  EXPECT_NE(out.find("[Backup incomplete]"), std::string::npos) << out;

  // A data directory without a database file backs up nothing: 1 as well.
  const std::string empty = dir.root() + "/unmounted";
  std::filesystem::create_directories(empty);
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, backup));
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, empty));
  MorvekProcess nothing({"--headless", "--backup"});
  EXPECT_EQ(nothing.Wait(), 1) << nothing.Output();
  EXPECT_NE(nothing.Output().find("morvek: backup incomplete, no database file in " + empty + "\n"),
            std::string::npos)
      << nothing.Output();
}

// A BACKUP number that is none, or out of its range, is said once on standard error; the
// backup goes on with the value used. A REPORT value that cannot be used is said too.
TEST_F(HeadlessTest, MalformedSettingsAreSaidOnceAndTheBackupGoesOn) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::Generations, "seven"));
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, "99"));
  ASSERT_TRUE(WriteSetting(section::REPORT, key::MetricsFile, "q:\\metrics.prom"));
  ASSERT_TRUE(WriteSetting(section::REPORT, key::MailTo, "-oQ/tmp sysop"));
  MorvekProcess backup_run({"--headless", "--backup"});
  EXPECT_EQ(backup_run.Wait(), 0) << backup_run.Output();
  const std::string out = backup_run.Output();
  auto times = [&](const std::string& line) {
    size_t n = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(times("morvek: [BACKUP] Generations=seven out of range, 7 used...\n"), 1u) << out;
  EXPECT_EQ(times("morvek: [BACKUP] CodecThreads=99 out of range, 64 used...\n"), 1u) << out;
  EXPECT_EQ(times("morvek: [REPORT] MetricsFile=q:\\metrics.prom is not a path on this "
                  "machine: no metrics file written\n"),
            1u)
      << out;
  EXPECT_EQ(times("morvek: [REPORT] MailTo is not an address list: no mail sent\n"), 1u) << out;
  const std::vector<std::string> backups = Backups();
  EXPECT_NE(std::find(backups.begin(), backups.end(), "user.qrz"), backups.end());
}

TEST_F(HeadlessTest, BackupAndRestoreCommands) {
  MorvekProcess backup_run({"--headless", "--backup"});
  EXPECT_EQ(backup_run.Wait(), 0) << backup_run.Output();
  EXPECT_NE(std::find(Backups().begin(), Backups().end(), "user.qrz"), Backups().end());
  {
    SimProcess sim({"--data", dir.data()});
    ASSERT_TRUE(sim.ready());
    MorvekProcess refused({"--restore"});
    EXPECT_EQ(refused.Wait(), 4);
    EXPECT_NE(refused.Output().find("Restore HALTED!"), std::string::npos) << refused.Output();
  }
  MorvekProcess restore({"--headless", "--restore"});
  EXPECT_EQ(restore.Wait(), 0) << restore.Output();

  // One backup cut to half its length refuses the whole restore: status 1, and no
  // database file changes.
  const std::string user_qrz = backup + "/user.qrz";
  std::filesystem::resize_file(user_qrz, std::filesystem::file_size(user_qrz) / 2);
  std::ofstream(dir.data() + "/message.qrd", std::ios::binary | std::ios::app) << "changed";
  const std::map<std::string, std::string> before = DataFiles();
  MorvekProcess cut({"--headless", "--restore"});
  EXPECT_EQ(cut.Wait(), 1) << cut.Output();
  EXPECT_NE(cut.Output().find("user.qrz: its SHA-256 differs from the manifest's"),
            std::string::npos)
      << cut.Output();
  EXPECT_TRUE(DataFiles() == before);
}

// A link planted at the name a backup is expanded into refuses the restore, which says
// why and that nothing was restored; the file the link points at stays as it was.
TEST_F(HeadlessTest, ARestoreRefusedByALinkSaysWhy) {
  MorvekProcess backup_run({"--headless", "--backup"});
  ASSERT_EQ(backup_run.Wait(), 0) << backup_run.Output();
  const std::string victim = dir.root() + "/victim";
  std::ofstream(victim, std::ios::binary) << "precious";
  const std::string temp = dir.data() + "/user.qrd.new";
  std::filesystem::create_symlink(victim, temp);
  const std::map<std::string, std::string> before = DataFiles();
  MorvekProcess refused({"--headless", "--restore"});
  EXPECT_EQ(refused.Wait(), 1) << refused.Output();
  EXPECT_NE(refused.Output().find("[Cannot restore file.] " + temp +
                                  " cannot be written: a link or other non-file stands at that "
                                  "name. Nothing was restored."),
            std::string::npos)
      << refused.Output();
  EXPECT_EQ(ReadAll(victim), "precious");
  EXPECT_TRUE(std::filesystem::is_symlink(temp));
  EXPECT_TRUE(DataFiles() == before);
}

// Each command line with its status, the stream it answers on and that answer's first
// line; -E and the other options in any order.
TEST_F(HeadlessTest, CommandLines) {
  const std::string out_file = dir.root() + "/stdout";
  struct Case {
    std::vector<std::string> args;
    int status;
    bool on_stdout;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--help"}, 0, true, "usage: morvek [-E] [--headless] [OPTION]..."},
      {{"-h"}, 0, true, "usage: morvek [-E] [--headless] [OPTION]..."},
      {{"--version"}, 0, true, "morvek 3.3"},
      {{"--headless", "-E"}, 2, false, "morvek: run-once mode: the maintenance run starts now"},
      {{"-E", "--headless"}, 2, false, "morvek: run-once mode: the maintenance run starts now"},
      {{"--bogus", "--headless"}, 64, false, "morvek: unknown option '--bogus'"},
      {{"--headless", "-e"}, 64, false, "morvek: unknown option '-e'"},
      {{"--verbose=yes"}, 64, false, "morvek: --verbose takes no value"},
      {{"--headless", "--backup", "--restore"}, 64, false,
       "morvek: --backup and --restore exclude each other"},
      {{"--backup", "-E"}, 64, false, "morvek: -E and --backup exclude each other"},
      {{"--backup"}, 0, false, "morvek: backup started"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(out_file);
    MorvekProcess morvek(c.args, "", out_file);
    EXPECT_EQ(morvek.Wait(), c.status) << c.args[0];
    std::ifstream in(out_file);
    std::string out((std::istreambuf_iterator<char>(in)), {});
    const std::string& answer = c.on_stdout ? out : morvek.Output();
    EXPECT_EQ(answer.substr(0, answer.find('\n')), c.first_line) << c.args[0] << "\n" << answer;
    EXPECT_EQ((c.on_stdout ? morvek.Output() : out), "") << c.args[0];
    std::istringstream lines(out);
    for (std::string line; c.args[0] == "--help" && std::getline(lines, line);)
      EXPECT_LE(line.size(), 79u) << line;  // --help fits a terminal of 80 columns
    if (c.status == 64) {  // one line naming the fault, then the usage
      EXPECT_EQ(answer.find("usage: morvek"), answer.find('\n') + 1) << answer;
    }
  }
}

// A night's run of a demo-sized BBS with every event on, standard error a pipe: a short
// journal with the start and end lines and every summary of the log, no progress (the
// run is shorter than a progress interval) and no carriage returns.
class DemoSizedTest : public HeadlessTest {
  void GenerateBbs() override { dir.Generate(2000, 20000, 4000, 7); }
};

TEST_F(DemoSizedTest, QuietOutputHoldsEverySummary) {
  for (const auto& [k, v] : run_test::kEveryEventOn)
    ASSERT_TRUE(WriteSetting(section::EVENTS, k, v));
  SimProcess sim({"--data", dir.data()});
  ASSERT_TRUE(sim.ready());
  MorvekProcess morvek({"--headless", "-E"});
  EXPECT_EQ(morvek.Wait(), 0);
  const std::string out = morvek.Output();

  std::vector<std::string> summaries;
  std::istringstream log(Log());
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("  ") && !line.starts_with("    ")) summaries.push_back(line.substr(2));
  }
  ASSERT_GT(summaries.size(), 10u);
  size_t at = out.find("morvek: maintenance run started\n");
  ASSERT_NE(at, std::string::npos) << out;
  for (const std::string& summary : summaries) {
    at = out.find("morvek: " + summary + "\n", at);
    ASSERT_NE(at, std::string::npos) << summary << "\n" << out;
  }
  EXPECT_NE(out.find("morvek: maintenance run done\n", at), std::string::npos) << out;
  EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 300) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_EQ(out.find("purging"), std::string::npos) << out;  // no status texts
}

TEST_F(HeadlessTest, BadClockIsRefused) {
  MorvekProcess bad_clock({"--headless"}, "02:00");
  EXPECT_EQ(bad_clock.Wait(), 64);
  EXPECT_NE(bad_clock.Output().find("MORVEK_FAKE_TIME"), std::string::npos);
}

}  // namespace
}  // namespace morvek
