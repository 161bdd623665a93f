// A backup or restore killed in the middle of writing (SIGKILL to a child running the
// command) leaves the old .qrz, or the old database file, whole.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/codec.h"
#include "tests/backup/backup_fixture.h"

extern char** environ;

namespace morvek {
namespace {

// The program under test and its arguments, from the build.
std::vector<std::string> Command(const char* what) {
#ifdef MORVEK_HEADLESS_BIN
  return {MORVEK_HEADLESS_BIN, "--headless", std::string("--") + what};
#else
  return {BACKUP_CHILD_BIN, what};
#endif
}

class KillTest : public BackupTree {
 protected:
  // Starts the command and returns once its standard error shows a progress line of the
  // codec that begins with prefix (the file is being written), then kills it. Returns true
  // when the child died of the signal, i.e. it was killed before it could finish.
  bool KillDuring(const char* what, const std::string& prefix) {
    std::vector<std::string> args = Command(what);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);

    std::FILE* err = fdopen(fds[0], "r");
    char line[512];
    std::string wanted = "morvek: " + prefix;
    while (std::fgets(line, sizeof line, err))
      if (std::string(line).rfind(wanted, 0) == 0) break;
    kill(pid, SIGKILL);
    std::fclose(err);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  static std::string Packed(const std::string& bytes) {
    std::vector<uint8_t> out = CompressBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return std::string(out.begin(), out.end());
  }
  // Large enough that the codec is still at work when the kill arrives.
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
  ASSERT_EQ(BackupNow(host), 1);
  EXPECT_EQ(Names(backup), std::set<std::string>{"BIG.QRz"});
}

TEST_F(KillTest, KilledRestoreKeepsOldDatabaseFile) {
  std::string old_users = Sample(100000, 3);
  Write(data / "users.qrd", old_users);
  Write(backup / "USERS.QRZ", Packed(Sample(kBig, 4)));

  ASSERT_TRUE(KillDuring("restore", "Decompressing USERS.QRZ - 1"));

  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), old_users));
  EXPECT_GT(std::filesystem::file_size(data / "qrd.new"), 0u);
}

}  // namespace
}  // namespace morvek
