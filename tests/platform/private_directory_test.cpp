#include "platform/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

// What stands at the path before the check, and what the check must say.
struct Case {
  const char* name;
  int mode;            // a directory of ours with this mode; -1: nothing made here
  const char* in_place;  // "link": a symlink to a directory of ours; "file": a file
  const char* refusal;   // nullptr: accepted
};

TEST(PrivateDirectory, AcceptsOnlyAPrivateDirectoryOfOurs) {
  const Case cases[] = {
      {"missing", -1, nullptr, nullptr},
      {"own", 0700, nullptr, nullptr},
      {"group-readable", 0750, nullptr, nullptr},
      {"group-writable", 0770, nullptr, "writable by other users"},
      {"other-writable", 0702, nullptr, "writable by other users"},
      {"symlink", -1, "link", "not a directory"},
      {"file", -1, "file", "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvek_test::TempDir tmp;
    std::string dir = tmp / "private";
    if (c.mode >= 0) {
      ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    }
    if (c.in_place && std::string(c.in_place) == "link") {
      std::string real = tmp / "real";
      ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
      ASSERT_EQ(::symlink(real.c_str(), dir.c_str()), 0);
    } else if (c.in_place) {
      std::ofstream(dir) << "x";
    }
    std::string why;
    bool ok = platform::PrivateDirectory(dir, &why);
    if (!c.refusal) {
      EXPECT_TRUE(ok) << why;
      struct stat st {};
      ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, ::geteuid());
      if (c.mode < 0) {
        EXPECT_EQ(st.st_mode & 0777, 0700u);  // made private
      }
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
  std::string why;
  EXPECT_FALSE(platform::PrivateDirectory("", &why));
  EXPECT_FALSE(platform::PrivateDirectory("/nonexistent-parent/x", &why));
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
}

}  // namespace
