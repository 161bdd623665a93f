/*
 * Checks which opens of one file OpenShared grants or refuses while another opener has it. A
 * sharing test opens the file in its own process, or locks it with plain fcntl, then forks a child
 * that tries the same DOS path and returns the outcome as its exit status. The holder stays open
 * until those probes are done, since closing it ends its claim. The fixture gives each test a
 * fresh Windows directory.
 */
#include "platform/share.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using platform::Access;
using platform::OpenShared;
using platform::Share;

// Runs probe in another process and returns its exit status: share modes are between
// processes (and open file descriptions), so the other opener must be a real one.
int InOtherProcess(const std::function<int()>& probe) {
  pid_t pid = fork();
  // _exit skips the exit handlers and buffered output copied from the parent. Returning instead
  // would run the rest of the test twice and remove the directory the parent still uses.
  if (pid == 0) _exit(probe());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// 0 when the open succeeds, 1 when it is refused with EACCES, 2 on any other failure.
int TryOpen(const std::string& path, Access access, Share share, int flags = 0) {
  int fd = OpenShared(path, access, share, flags);
  if (fd >= 0) {
    platform::CloseFile(fd);
    return 0;
  }
  return errno == EACCES ? 1 : 2;
}

class ShareModes : public ::testing::Test {
 protected:
  void SetUp() override {
    windir_.Write("drive_c/data/system.qrd", "precious");
    dos_ = "c:\\DATA\\SYSTEM.QRD";
  }
  morvek_test::TempWindir windir_;
  std::string dos_;
};

TEST_F(ShareModes, DenyWriteStopsOtherWritersOnly) {
  int holder = OpenShared(dos_, Access::kRead, Share::kDenyWrite);
  ASSERT_GE(holder, 0);
  // want is TryOpen's result. Both readers get in, even the one that denies writing itself, while
  // each row asking for write access gets 1 whatever share mode it brings.
  struct Case {
    Access access;
    Share share;
    int flags;
    int want;
  } cases[] = {
      {Access::kRead, Share::kDenyNone, 0, 0},
      {Access::kRead, Share::kDenyWrite, 0, 0},
      {Access::kWrite, Share::kDenyNone, platform::kTruncate, 1},
      {Access::kReadWrite, Share::kDenyWrite, 0, 1},
      {Access::kWrite, Share::kDenyAll, platform::kCreate | platform::kTruncate, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, c.access, c.share, c.flags); }), c.want)
        << static_cast<int>(c.access) << "/" << static_cast<int>(c.share);
  }
  // The refused writers truncated nothing.
  EXPECT_EQ(windir_.Read("drive_c/data/system.qrd"), "precious");
  platform::CloseFile(holder);
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kWrite, Share::kDenyNone); }), 0);
}

TEST_F(ShareModes, DenyNoneTakesNoLock) {
  int writer = OpenShared(dos_, Access::kReadWrite, Share::kDenyNone);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kWrite, Share::kDenyNone); }), 0);
  // The writer holds no lock, so a later deny-write reader is let in although a writer is already
  // there.
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kRead, Share::kDenyWrite); }), 0);
  platform::CloseFile(writer);
}

TEST_F(ShareModes, DenyAllWriterStopsLockingReaders) {
  int writer = OpenShared(dos_, Access::kWrite, Share::kDenyAll, platform::kTruncate);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(windir_.Read("drive_c/data/system.qrd"), "");
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kRead, Share::kDenyWrite); }), 1);
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kRead, Share::kDenyNone); }), 0);
  platform::CloseFile(writer);
}

// Another program's classic POSIX read lock counts like a deny-write holder.
TEST_F(ShareModes, ClassicLocksOfOtherProgramsCount) {
  std::string host = windir_ / "drive_c/data/system.qrd";
  int fd = open(host.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct flock fl = {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  // fcntl locks belong to a process and are not inherited over fork, so the child meets this one
  // as another program's. Zero l_start and l_len make it cover the whole file.
  ASSERT_EQ(fcntl(fd, F_SETLK, &fl), 0);
  EXPECT_EQ(InOtherProcess([&] { return TryOpen(dos_, Access::kWrite, Share::kDenyNone); }), 1);
  close(fd);
}

TEST_F(ShareModes, MissingFile) {
  EXPECT_EQ(OpenShared("c:\\data\\none.qrd", Access::kRead, Share::kDenyNone), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(OpenShared("q:\\x", Access::kRead, Share::kDenyNone), -1);
  int fd = OpenShared("c:\\data\\New.qrd", Access::kWrite, Share::kDenyWrite, platform::kCreate);
  EXPECT_GE(fd, 0);
  platform::CloseFile(fd);
  EXPECT_EQ(windir_.Read("drive_c/data/New.qrd"), "");
}

}  // namespace
