/*
 * Checks how DOS paths turn into host paths, and how file operations and drive types work on top
 * of that mapping. The fixture writes a WIN.INI that maps D to a directory inside a temporary
 * Windows directory and gives types to N and A, then adds files with mixed-case names. The
 * fixture's tests go through that mapping, while the path joining test works on plain strings and
 * needs no files.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drive_type.h"
#include "platform/path_join.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::HostPath;

class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = windir_ / "d";
    // The mapping of D ends in a slash, but the expected paths have just one between d_ and the
    // rest, and "d:" alone gives d_ without it.
    windir_.Write("WIN.INI", "[Drives]\nD=" + d_ + "/\n[DriveTypes]\nN=remote\nA=Removable\n");
    windir_.Write("d/Vandr/Data/USER.qrd", "u");
    // Two names that differ only in case, neither spelled as asked below.
    windir_.Write("d/Vandr/Dup.txt", "1");
    // This needs a file system that tells case apart; otherwise the second write would replace the
    // first file. DUP.TXT sorts before Dup.txt because 'U' comes before 'u' in byte order.
    windir_.Write("d/Vandr/DUP.TXT", "2");
  }
  morvek_test::TempWindir windir_;
  std::string d_;
};

TEST_F(DosPath, MapsDrivesAndCase) {
  const std::string data = d_ + "/Vandr/Data";
  // At 300 characters the name is longer than the 255 bytes common Linux file systems allow, so no
  // such entry can exist there, and the path must still come back as spelled.
  const std::string long_name(300, 'n');
  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {"d:\\vandr\\data\\user.qrd", data + "/USER.qrd"},
      {"D:\\VANDR\\DATA\\", data},
      {"d:\\vandr\\..\\VANDR\\.\\data\\\\\\user.QRD", data + "/USER.qrd"},
      {"d:\\..\\..\\x", d_ + "/x"},
      {"d:", d_},
      {"d:data", d_ + "/data"},
      {"d:\\vandr\\NewFile.TXT", d_ + "/Vandr/NewFile.TXT"},
      {"d:\\nodir\\Sub\\File", d_ + "/nodir/Sub/File"},
      {"d:\\vandr\\dup.txt", d_ + "/Vandr/DUP.TXT"},  // no exact match: first in byte order
      {"d:\\vandr\\Dup.txt", d_ + "/Vandr/Dup.txt"},  // exact match first
      {"d:\\" + long_name, d_ + "/" + long_name},
      {d_ + "/VANDR\\data\\User.qrd", data + "/USER.qrd"},  // host path with a DOS tail
      {"c:\\vandr", windir_ / "drive_c/vandr"},
      {"Z:\\", "/"},
      {"q:\\vandr", ""},  // no mapping
      {"none\\user.qrd", ""},  // relative DOS: no current drive
      {"\\vandr", ""},
      {"", ""},
  };
  // Existing parts take their spelling from disk, while missing ones keep the caller's, as in
  // NewFile.TXT. A ".." at the root of the drive stays there, so d:\..\..\x is x directly under
  // d_.
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.path), c.want) << c.path;
}

TEST_F(DosPath, RelativeHostPathsResolveAgainstTheCurrentDirectory) {
  const std::string data = d_ + "/Vandr/Data";
  // The current directory belongs to the whole process, so it is put back at the end. The checks
  // between are EXPECT, not ASSERT, so a failed one does not skip that step.
  std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(d_);
  EXPECT_EQ(HostPath("vandr/data/user.qrd"), data + "/USER.qrd");
  EXPECT_EQ(HostPath("Vandr"), d_ + "/Vandr");
  EXPECT_EQ(HostPath("./vandr/../vandr/data"), data);
  EXPECT_TRUE(platform::PathExists("vandr/data\\user.qrd") == false);  // a backslash: DOS
  std::filesystem::current_path(cwd);
}

// A base that starts with a slash is joined with a slash even when a backslash occurs later in it.
// A bare "c:" gains a backslash, which makes the result a path from the root of the drive.
TEST(PathJoin, JoinsInTheStyleOfTheBase) {
  struct Case {
    const char* base;
    const char* want;  // JoinPath(base, "x.log")
  } cases[] = {
      {"c:\\vandr\\data", "c:\\vandr\\data\\x.log"},
      {"c:\\data\\", "c:\\data\\x.log"},
      {"c:", "c:\\x.log"},
      {"/srv/bbs/data", "/srv/bbs/data/x.log"},
      {"/srv/bbs/data/", "/srv/bbs/data/x.log"},
      {"/srv/bbs\\data", "/srv/bbs\\data/x.log"},
      {"bbs/data", "bbs/data/x.log"},
      {"data", "data/x.log"},
      {"", "x.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::JoinPath(c.base, "x.log"), c.want) << c.base;
}

TEST_F(DosPath, FileOperationsByDosPath) {
  EXPECT_TRUE(platform::PathExists("D:\\VANDR\\DATA\\USER.QRD"));
  EXPECT_TRUE(platform::IsDirectory("d:\\vandr\\data"));
  EXPECT_FALSE(platform::IsDirectory("d:\\vandr\\data\\user.qrd"));
  EXPECT_FALSE(platform::PathExists("q:\\vandr"));
  // The steps build on each other: the file renamed here is read back, removed under another case,
  // and then must be gone, so that a second removal fails.
  EXPECT_TRUE(platform::RenameFile("d:\\VANDR\\data\\user.qrd", "d:\\vandr\\data\\new.qrd"));
  EXPECT_EQ(windir_.Read("d/Vandr/Data/new.qrd"), "u");
  EXPECT_TRUE(platform::MakeDirectory("d:\\vandr\\backup"));
  EXPECT_TRUE(platform::IsDirectory(d_ + "/Vandr/backup"));
  EXPECT_TRUE(platform::RemoveFile("D:\\Vandr\\Data\\NEW.QRD"));
  EXPECT_FALSE(platform::PathExists("d:\\vandr\\data\\new.qrd"));
  EXPECT_FALSE(platform::RemoveFile("d:\\vandr\\data\\new.qrd"));
}

TEST_F(DosPath, DriveTypes) {
  using platform::DriveType;
  // Drives count from 0 for A, so N is 13 and 26 is one past Z. D has a mapping but no type entry
  // and is fixed; N has only a type entry, and that is enough.
  EXPECT_EQ(platform::GetDriveType('D' - 'A'), DriveType::kFixed);
  EXPECT_EQ(platform::GetDriveType('C' - 'A'), DriveType::kFixed);  // drive_c not made yet
  EXPECT_EQ(platform::GetDriveType('N' - 'A'), DriveType::kRemote);
  EXPECT_EQ(platform::GetDriveType(0), DriveType::kRemovable);
  EXPECT_EQ(platform::GetDriveType('Q' - 'A'), DriveType::kNone);
  EXPECT_EQ(platform::GetDriveType(26), DriveType::kNone);
  EXPECT_EQ(platform::PathDriveType("n:\\files"), DriveType::kRemote);
  EXPECT_EQ(platform::PathDriveType(d_ + "/Vandr"), DriveType::kFixed);
  EXPECT_EQ(platform::PathDriveType("none\\relative"), DriveType::kNone);
  // For FUSE the part after the dot decides: fuse.sshfs is remote, while plain fuse and
  // fuse.gvfsd-fuse are not.
  for (const char* remote : {"nfs4", "cifs", "smb3", "fuse.sshfs", "fuse.rclone"}) {
    EXPECT_TRUE(platform::IsRemoteFileSystemType(remote)) << remote;
  }
  for (const char* local : {"ext4", "tmpfs", "fuse", "fuse.gvfsd-fuse", "overlay"}) {
    EXPECT_FALSE(platform::IsRemoteFileSystemType(local)) << local;
  }
}

}  // namespace
