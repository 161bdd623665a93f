// A backup or restore killed in the middle of writing (SIGKILL to a child running
// morvek --headless --backup / --restore) leaves the old .qrz, or the old database file,
// whole; with generations on, a backup killed at any moment leaves every .qrz and every
// generation verifying.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "codec/codec.h"
#include "morvek/backup/backup_run.h"
#include "morvek/backup/restore.h"
#include "morvek/report/account.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/child_process.h"

namespace morvek {
namespace {

class KillTest : public BackupTree {
 protected:
  // Starts the command and returns once its standard error shows a progress line of the
  // codec that begins with prefix (the file is being written), then kills it. Returns true
  // when the child died of the signal, i.e. it was killed before it could finish.
  bool KillDuring(const char* what, const std::string& prefix) {
    int status = SignalDuring(what, prefix, SIGKILL);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // The same with any signal; returns the wait status (-1 when the line never came).
  int SignalDuring(const char* what, const std::string& prefix, int sig) {
    ChildProcess child({MORVEK_BIN, "--headless", "--verbose", std::string("--") + what}, 2);
    EXPECT_TRUE(child.started());
    bool seen = child.WaitForLine("morvek: " + prefix);
    EXPECT_TRUE(seen) << child.output();
    child.Signal(sig);
    int status = child.Finish();
    return seen ? status : -1;
  }
  // Large enough that the codec is still at work when the signal arrives.
  static constexpr size_t kBig = 24 << 20;
};

TEST_F(KillTest, KilledBackupKeepsOldQrz) {
  std::string old_qrz = Packed(Sample(100000, 1));
  Write(backup / "BIG.QRz", old_qrz);
  Write(data / "BIG.QRD", Sample(kBig, 2));

  ASSERT_TRUE(KillDuring("backup", "Compressing BIG.QRD - 1"));

  EXPECT_TRUE(SameBytes(Read(backup / "BIG.QRz"), old_qrz));
  EXPECT_GT(std::filesystem::file_size(backup / "qrz.new"), 4u);  // killed mid-write

  // The next run replaces it whole and leaves no temporary file.
  ASSERT_TRUE(WentThrough(BackupNow(host)));
  EXPECT_EQ(PartNames(backup), std::set<std::string>{"BIG.QRz"});
}

TEST_F(KillTest, KilledRestoreKeepsOldDatabaseFile) {
  std::string old_users = Sample(100000, 3);
  Write(data / "users.qrd", old_users);
  Write(backup / "USERS.QRZ", Packed(Sample(kBig, 4)));

  ASSERT_TRUE(KillDuring("restore", "Decompressing USERS.QRZ - 1"));

  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), old_users));
  EXPECT_GT(std::filesystem::file_size(data / "USERS.QRd.new"), 0u);  // killed mid-write
}

// Killed once the renames have begun: every database file is the old one or the new one,
// whole; and the next restore completes what was begun.
TEST_F(KillTest, KilledDuringTheRenamesLeavesEachFileOldOrNew) {
  constexpr int kFiles = 200;
  auto old_bytes = [](int i) { return Sample(3000, static_cast<unsigned>(i)); };
  auto new_bytes = [](int i) { return Sample(3000 + static_cast<size_t>(i), 1000u + i); };
  auto name = [](int i) { return "DB" + std::to_string(100 + i); };
  for (int i = 0; i < kFiles; ++i) {
    Write(data / (name(i) + ".qrd"), old_bytes(i));
    Write(backup / (name(i) + ".QRZ"), Packed(new_bytes(i)));
  }
  ASSERT_TRUE(KillDuring("restore", "restoring "));

  int restored = 0;
  for (int i = 0; i < kFiles; ++i) {
    std::string now = Read(data / (name(i) + ".qrd"));
    bool is_new = now == new_bytes(i);
    EXPECT_TRUE(is_new || now == old_bytes(i)) << name(i);
    restored += is_new;
  }
  EXPECT_LT(restored, kFiles);  // the kill came in the middle

  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted);
  for (int i = 0; i < kFiles; ++i)
    EXPECT_TRUE(SameBytes(Read(data / (name(i) + ".qrd")), new_bytes(i))) << name(i);
  for (const std::string& n : Names(data)) EXPECT_EQ(n.find(".new"), std::string::npos) << n;
}

// SIGTERM is Exit: the backup finishes the file at hand, touches no other and ends as
// halted.
TEST_F(KillTest, TerminatedBackupFinishesCurrentFileAndEndsHalted) {
  std::string big = Sample(kBig, 5);
  Write(data / "BIG.QRD", big);
  Write(data / "NEXT.QRD", "next");

  int status = SignalDuring("backup", "Compressing BIG.QRD - 1", SIGTERM);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(SameBytes(Expanded(backup / "BIG.QRz"), big));
  EXPECT_EQ(PartNames(backup), std::set<std::string>{"BIG.QRz"});
}

// Nights of backups, each killed at a random moment (the seed is in the failure text),
// each on its own date; after every kill, morvek --headless --verify finds every .qrz of
// the backup directory and of every generation sound, and every set that lacks files of
// its night incomplete.
TEST_F(KillTest, BackupKilledAtRandomMomentsLeavesEverythingVerifying) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::Generations, "3"));
  unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  constexpr int64_t kDec1 = 1796090400;  // 2026-12-01 02:00:00 UTC
  setenv("TZ", "UTC", 1);
  int killed = 0;
  int64_t run_ms = 0;  // of the first night's run; the first and the last are not killed
  for (int night = 0; night < 10; ++night) {
    for (const char* name : {"A.QRD", "B.QRD", "C.QRD"})
      Write(data / name, Sample(1 << 20, static_cast<unsigned>(random())));
    setenv("MORVEK_FAKE_TIME", std::to_string(kDec1 + night * 86400).c_str(), 1);
    {
      auto start = std::chrono::steady_clock::now();
      ChildProcess backup_run({MORVEK_BIN, "--headless", "--backup"}, 2);
      ASSERT_TRUE(backup_run.started());
      if (night == 1) {
        // At least one kill lands inside a backup, whatever the machine's load: right
        // after the backup says it started.
        ASSERT_TRUE(backup_run.WaitForLine("morvek: backup started")) << backup_run.output();
        backup_run.Signal(SIGKILL);
      } else if (night > 1 && night < 9) {
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % (run_ms + run_ms / 4)));
        backup_run.Signal(SIGKILL);
      }
      int status = backup_run.Finish();
      killed += WIFSIGNALED(status);
      if (night == 0)
        run_ms = 1 + std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    }
    unsetenv("MORVEK_FAKE_TIME");
    // Every file sound; a set the kill left short of its night is said to be incomplete
    // (and only then does --verify fail).
    ChildProcess verify({MORVEK_BIN, "--headless", "--verify"}, 1);
    int status = verify.Finish();
    const std::string& said = verify.output();
    const bool short_set = said.find("\nincomplete: ") != std::string::npos ||
                           said.rfind("incomplete: ", 0) == 0;
    EXPECT_EQ(said.find("damaged: "), std::string::npos) << "seed " << seed << ":\n" << said;
    EXPECT_EQ(said.find("missing: "), std::string::npos) << "seed " << seed << ":\n" << said;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (short_set ? 1 : 0))
        << "seed " << seed << ", night " << night << ":\n" << said;
  }
  unsetenv("TZ");
  EXPECT_GT(killed, 0) << "seed " << seed;
  // The last run, complete, pruned the generations and the leftovers of killed runs.
  std::set<std::string> history = Names(backup / "history");
  EXPECT_LE(history.size(), 3u) << "seed " << seed;
  for (const std::string& name : history) EXPECT_NE(name[0], '.') << "seed " << seed;
}

}  // namespace
}  // namespace morvek
