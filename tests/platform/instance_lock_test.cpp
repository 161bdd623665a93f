#include "platform/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using platform::InstanceLock;

// The lock lives in the Windows directory (made when missing); a second taker sees the
// holder's process id. Where the Windows directory cannot hold it, the private directory
// does, under a name of the directory's path.
TEST(InstanceLock, InTheWindowsDirectoryElseThePrivateOne) {
  morvek_test::TempDir temp("lock");
  const std::string root = temp.path();
  const std::string fallback = root + "/private";
  struct Case {
    const char* name;
    bool lock_name_taken;  // a directory stands where morvek.lock would be
    const char* in;        // where the lock file must be
  };
  const Case cases[] = {
      {"made", false, "/made/morvek.lock"},
      {"taken", true, "/private/morvek-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string windir = root + "/" + c.name;
    if (c.lock_name_taken) {
      ASSERT_EQ(::mkdir(windir.c_str(), 0700), 0);
      ASSERT_EQ(::mkdir((windir + "/morvek.lock").c_str(), 0700), 0);
    }
    InstanceLock first;
    ASSERT_EQ(first.Acquire(windir, fallback), InstanceLock::Result::kAcquired) << first.error();
    EXPECT_EQ(first.path().rfind(root + c.in, 0), 0u) << first.path();
    InstanceLock second;
    EXPECT_EQ(second.Acquire(windir, fallback), InstanceLock::Result::kHeld);
    EXPECT_EQ(second.holder(), ::getpid());
  }
}

// Removing the lock file while it is held does not let a second taker in: the Windows
// directory itself is locked. After the holder ends, the next one takes it.
TEST(InstanceLock, RemovingTheLockFileDoesNotFreeIt) {
  morvek_test::TempDir temp("lock");
  const std::string windir = temp.path() + "/windows";
  std::optional<InstanceLock> first(std::in_place);
  ASSERT_EQ(first->Acquire(windir, temp.path() + "/private"), InstanceLock::Result::kAcquired);
  ASSERT_EQ(::unlink((windir + "/morvek.lock").c_str()), 0);
  {
    InstanceLock second;
    EXPECT_EQ(second.Acquire(windir, temp.path() + "/private"), InstanceLock::Result::kHeld);
  }
  first.reset();
  InstanceLock third;
  EXPECT_EQ(third.Acquire(windir, temp.path() + "/private"), InstanceLock::Result::kAcquired);
}

}  // namespace
