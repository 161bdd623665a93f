// The backup runs on a real temporary tree: names, order, numbering, temporary files,
// halts, skipped sources and the guarantee that an old .qrz is only ever replaced whole.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/codec_host.h"
#include "morvek/report/record_json.h"
#include "morvek/report/account.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {
namespace {

class BackupRunTest : public BackupTree {
 protected:
  // Index of the first status text that contains part, or -1.
  int StatusIndex(const std::string& part) {
    for (size_t i = 0; i < host.statuses.size(); ++i)
      if (host.statuses[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(BackupRunTest, EveryDatabaseFileBecomesItsQrzInSearchOrder) {
  std::string users = Sample(70000, 1), msgs = Sample(5000, 2);
  Write(data / "USERS.QRD", users);
  Write(data / "MSGS.QRD", msgs);
  Write(data / "users.qr2", "index");  // not a database file
  // An old backup under another case is replaced, not joined by a second file.
  Write(backup / "users.qrz", "old");

  EXPECT_TRUE(WentThrough(BackupNow(host)));

  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"MSGS.QRz", "users.qrz"}));
  EXPECT_TRUE(SameBytes(Expanded(backup / "MSGS.QRz"), msgs));
  EXPECT_TRUE(SameBytes(Expanded(backup / "users.qrz"), users));
  // Search order is name order: MSGS.QRD is file 1, USERS.QRD file 2; each is read before
  // it is compressed.
  int read1 = StatusIndex("reading MSGS.QRD..."), comp1 = StatusIndex("compressing MSGS.QRD...");
  int read2 = StatusIndex("reading USERS.QRD..."), comp2 = StatusIndex("compressing USERS.QRD...");
  EXPECT_TRUE(read1 >= 0 && read1 < comp1 && comp1 < read2 && read2 < comp2);
  EXPECT_GT(StatusIndex("(1 of 36 files)"), comp1);
  EXPECT_GT(StatusIndex("(2 of 36 files)"), comp2);
  EXPECT_EQ(host.statuses.back(), "Compressed USERS.QRD - 100%");
  EXPECT_EQ(run_state.busy_flag, 0);
  EXPECT_FALSE(host.wait_cursor);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(BackupRunTest, CodecThreadsSettingAndItsStream) {
  const std::string dflt = std::to_string(DefaultCodecThreads());
  const struct {
    const char* value;
    int threads;
    std::string said;  // the status line, or none
  } cases[] = {{"", DefaultCodecThreads(), ""},
               {"0", DefaultCodecThreads(), ""},
               {" 3 ", 3, ""},
               {"1", 1, ""},
               {"many", DefaultCodecThreads(), "[BACKUP] CodecThreads=many out of range, " + dflt + " used..."},
               {"-2", DefaultCodecThreads(), "[BACKUP] CodecThreads=-2 out of range, " + dflt + " used..."},
               {"4x", DefaultCodecThreads(), "[BACKUP] CodecThreads=4x out of range, " + dflt + " used..."},
               {"200", 64, "[BACKUP] CodecThreads=200 out of range, 64 used..."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, c.value));
    host.statuses.clear();
    EXPECT_EQ(ReadCodecThreads(host), c.threads);
    EXPECT_EQ(host.statuses, c.said.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.said});
  }
  // Threaded or not, the backup is the serial coder's stream.
  std::string users = Sample(400000, 3);
  Write(data / "USERS.QRD", users);
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, "4"));
  EXPECT_TRUE(WentThrough(BackupNow(host)));
  EXPECT_TRUE(SameBytes(Read(backup / "USERS.QRz"), Packed(users)));
}

TEST_F(BackupRunTest, BusyDoesNothing) {
  Write(data / "USERS.QRD", "data");
  run_state.busy_flag = 1;
  EXPECT_EQ(BackupNow(host).reason, report::kBusyReason);
  EXPECT_TRUE(host.statuses.empty());
  EXPECT_TRUE(PartNames(backup).empty());
}

// A data directory without a database file (one not set: the default "none" in any case or
// empty; a share not mounted) gives no backup, and that is said: the box of Run Now > Backup names
// the directory, the record fails, and the system event's purges go by the safety brake.
TEST_F(BackupRunTest, NoDatabaseFileIsNoBackup) {
  const std::string empty = (data / "unmounted").string();
  std::filesystem::create_directory(empty);
  Write(data / "USERS.QRD", "data");
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuSCRs, "Yes"));
  ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
  const std::string not_set = "SYSTEM QRDDir (not set: Configure > BBS sets it)";
  const std::pair<std::string, std::string> cases[] = {
      {"none", not_set}, {"NONE", not_set}, {"", not_set}, {empty, empty}};
  for (const auto& [setting, qrd] : cases) {
    SCOPED_TRACE(setting);
    UseDirectories(setting, backup.string(), "none");
    host.boxes.clear();
    const report::RunRecord night = BackupNow(host);
    EXPECT_EQ(host.statuses.back(), "backup incomplete, no database file in " + qrd + "...");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Backup incomplete");
    EXPECT_NE(host.boxes[0].text.find("no database file (*.qrd) in " + qrd +
                                      ": nothing was backed up"),
              std::string::npos)
        << host.boxes[0].text;
    EXPECT_EQ(night.outcome, report::Outcome::kFailed);
    EXPECT_EQ(night.reason, "backup incomplete, no database file in " + qrd);

    const report::RunRecord event = EventBackup(host);
    EXPECT_TRUE(WentThrough(event));
    EXPECT_EQ(event.outcome, report::Outcome::kFailed);  // the purges go by the safety brake
    // For the maintenance run's log entry: the backup writes no entry of its own.
    EXPECT_EQ(event.log_lines, std::vector<std::string>{
                                   "  Backup incomplete: no database file in " + qrd + ".\n\n"});
    EXPECT_EQ(run_state.busy_flag, 0);
  }
  EXPECT_TRUE(PartNames(backup).empty());
}

TEST_F(BackupRunTest, HaltDuringSecondFileTakesEffectAfterIt) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, "1"));  // one file at a time
  for (const char* name : {"A.QRD", "B.QRD", "C.QRD"}) Write(data / name, Sample(30000, name[0]));
  Write(backup / "C.QRz", "previous C");
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuSCRs, "Yes"));
  Write(screens / "WELCOME.SCR", "hello");
  host.on_pump = [&] {
    if (host.statuses.back() == "reading B.QRD...") run_state.halt_flag = 1;
  };

  EXPECT_EQ(EventBackup(host).outcome, report::Outcome::kHalted);

  EXPECT_TRUE(SameBytes(Expanded(backup / "B.QRz"), Read(data / "B.QRD")));
  EXPECT_TRUE(SameBytes(Read(backup / "C.QRz"), "previous C"));
  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"A.QRz", "B.QRz", "C.QRz"}));  // no mirror
  EXPECT_EQ(StatusIndex("reading C.QRD..."), -1);
  EXPECT_EQ(run_state.halt_flag, 0);
  EXPECT_EQ(run_state.busy_flag, 0);
  EXPECT_FALSE(host.quit_posted);

  // Halt with Exit: the outcome ends the program as halted (its caller posts the quit).
  run_state.Reset();
  host.on_pump = [&] { run_state.halt_flag = run_state.exit_flag = 1; };
  const report::RunRecord halted = BackupNow(host);
  EXPECT_EQ(halted.outcome, report::Outcome::kHalted);
  EXPECT_EQ(halted.exit_status, ExitCode(ExitStatus::kHalted));
  EXPECT_FALSE(host.quit_posted);
}

TEST_F(BackupRunTest, UnreadableSourceOrTempCopyIsSkippedAndOldQrzKept) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, "1"));  // one file at a time
  Write(data / "A.QRD", Sample(3000, 1));
  Write(data / "B.QRD", Sample(3000, 2));
  Write(data / "C.QRD", Sample(3000, 3));
  Write(backup / "B.QRz", "previous B");
  // B.QRD disappears while A.QRD is being read: its open fails.
  host.on_pump = [&] {
    if (host.statuses.back() == "reading A.QRD...") std::filesystem::remove(data / "B.QRD");
  };

  const report::RunRecord night = BackupNow(host);
  EXPECT_TRUE(WentThrough(night));

  EXPECT_TRUE(SameBytes(Read(backup / "B.QRz"), "previous B"));
  EXPECT_TRUE(SameBytes(Expanded(backup / "C.QRz"), Read(data / "C.QRD")));
  EXPECT_GE(StatusIndex("cannot read B.QRD, skipped..."), 0);
  EXPECT_EQ(host.statuses.back(), "backup incomplete, skipped B.QRD...");
  // The run's record: what was written with its sizes, what was skipped and why; a
  // backup that skipped a file failed.
  EXPECT_EQ(night.outcome, report::Outcome::kFailed);
  EXPECT_EQ(night.exit_status, 1);
  EXPECT_EQ(night.reason, "backup incomplete, skipped B.QRD");
  ASSERT_EQ(night.backup_files.size(), 2u);
  EXPECT_EQ(night.backup_files[1].name, "C.QRD");
  EXPECT_EQ(night.backup_files[1].source_bytes, 3000u);
  EXPECT_EQ(night.backup_files[1].qrz_bytes, std::filesystem::file_size(backup / "C.QRz"));
  ASSERT_EQ(night.skipped.size(), 1u);
  EXPECT_EQ(night.skipped[0].name, "B.QRD");
  EXPECT_EQ(night.skipped[0].reason, "cannot read B.QRD, skipped...");

  // The temporary copy cannot be created (a directory holds its name): nothing is
  // written, every old .qrz stays (a full backup: none is kept as unchanged).
  host.statuses.clear();
  host.on_pump = nullptr;
  std::filesystem::create_directory(backup / "qrd.tmp");
  Write(backup / "C.QRz", "previous C");
  EXPECT_TRUE(WentThrough(BackupNow(host, /*full=*/true)));
  EXPECT_TRUE(SameBytes(Read(backup / "C.QRz"), "previous C"));
  EXPECT_EQ(StatusIndex("compressing"), -1);
  EXPECT_EQ(host.statuses.back(), "backup incomplete, skipped A.QRD C.QRD...");
}

// Skipped files are not lost from view: Run Now > Backup ends with a box; the system
// event's backup shows none, goes through and hands the maintenance run after it a line
// per skipped file for its log entry. Neither writes an entry of its own.
TEST_F(BackupRunTest, SkippedFilesGetABoxAndLogLines) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, "1"));  // one temporary copy
  Write(data / "A.QRD", Sample(3000, 1));
  Write(data / "C.QRD", Sample(3000, 3));
  std::filesystem::create_directory(backup / "qrd.tmp");  // no temporary copy: both skipped
  ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));

  EXPECT_EQ(BackupNow(host).reason, "backup incomplete, skipped A.QRD C.QRD");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].caption, "Backup incomplete");
  // The box names them: the status line that does is overwritten by the next tick.
  EXPECT_EQ(host.boxes[0].text,
            "The backup skipped these database files; their old backups stay:\rA.QRD C.QRD");

  host.boxes.clear();
  const report::RunRecord event = EventBackup(host);
  EXPECT_TRUE(WentThrough(event));
  EXPECT_EQ(event.outcome, report::Outcome::kFailed);  // the purges go by the safety brake
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(event.log_lines,
            (std::vector<std::string>{"    Backup of A.QRD skipped; its old backup stays.\n",
                                      "    Backup of C.QRD skipped; its old backup stays.\n",
                                      "  Backup incomplete: 2 database files skipped.\n\n"}));
  EXPECT_FALSE(std::filesystem::exists(backup / "morvek.log"));
}

// The codec returns its failure (it never ends the process): the backup stops and the
// program ends with 1 through its outcome, with the run's flags cleared.
CodecResult FailingCodec(Host& host, std::string_view, std::string_view, std::string_view, int) {
  return CodecFail(host, "Can't write.");
}

TEST_F(BackupRunTest, CodecFailureEndsTheProgramWithOne) {
  Write(data / "A.QRD", Sample(3000, 1));
  SetBackupCompressor(FailingCodec);
  const report::RunRecord night = BackupNow(host);
  SetBackupCompressor(nullptr);
  EXPECT_FALSE(WentThrough(night));
  EXPECT_EQ(night.outcome, report::Outcome::kFailed);
  EXPECT_EQ(night.exit_status, 1);
  EXPECT_EQ(night.reason, "Can't write.");
  EXPECT_TRUE(night.program_ends);
  EXPECT_FALSE(host.quit_posted);  // the caller ends the program
  EXPECT_EQ(run_state.busy_flag, 0);
  EXPECT_FALSE(host.wait_cursor);
}

TEST_F(BackupRunTest, RunNowBackupNeverMirrors) {
  Write(screens / "WELCOME.SCR", "hello");
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuSCRs, "Yes"));
  EXPECT_TRUE(WentThrough(BackupNow(host)));
  EXPECT_TRUE(PartNames(backup).empty());
  EXPECT_TRUE(WentThrough(EventBackup(host)));
  EXPECT_EQ(PartNames(backup), std::set<std::string>{"WELCOME.SCR"});
  EXPECT_EQ(host.statuses.back(), "mirroring screens...");
}

}  // namespace
}  // namespace morvek
