// The screen mirror and its expansion copy: SZDD files written expanded, every other file
// byte for byte, damaged SZDD files copied as they are, hidden, system and subdirectory
// entries left out.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdlib>

#include "morvek/backup/backup_run.h"
#include "platform/szdd.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {
namespace {

// Works at two levels: EventBackup on a whole directory of screens, then platform::LZCopyFile on
// one file at a time, where the result code shows as well. Szdd packs a known sample, so a test
// holds both forms of the bytes and can tell an expanded target from a copied one. Sources go
// under screens, and the outcome is read back from backup.
class MirrorTest : public BackupTree {
 protected:
  // The SZDD form of bytes, made by the mscompress tool.
  std::string Szdd(const std::string& bytes) {
    std::filesystem::path plain = root / "szdd-input";
    Write(plain, bytes);
    std::string command = "mscompress '" + plain.string() + "'";
    // EXPECT and not ASSERT: gtest's ASSERT macros need a function returning void. A failed tool
    // run is reported and the test goes on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string packed = Read(root / "szdd-input_");
    std::filesystem::remove(plain);
    std::filesystem::remove(root / "szdd-input_");
    EXPECT_EQ(packed.substr(0, 4), "SZDD");
    return packed;
  }
};

TEST_F(MirrorTest, EventBackupMirrorsNormalFilesExpandingSzdd) {
  std::string screen = Sample(20000, 4);
  std::string packed = Szdd(screen);
  Write(screens / "WELCOME.SCR", packed);
  Write(screens / "BROKEN.SC_", packed.substr(0, packed.size() / 2));  // cut short
  Write(screens / "PLAIN.TXT", "plain text\r\n");
  Write(screens / "BULLETIN", "no extension");
  Write(screens / ".hidden", "left out");
  Write(screens / "SYS.SCR", "left out");
  bool system_attr = setxattr((screens / "SYS.SCR").c_str(), "user.DOSATTRIB", "0x4", 3, 0) == 0;
  std::filesystem::create_directory(screens / "sub");
  Write(screens / "sub" / "INNER.SCR", "not entered");
  Write(backup / "plain.txt", "old mirror");  // replaced under its stored name
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuSCRs, "Yes"));

  EXPECT_TRUE(WentThrough(EventBackup(host)));

  std::set<std::string> expected{"BROKEN.SC_", "BULLETIN", "WELCOME.SCR", "plain.txt"};
  if (!system_attr) expected.insert("SYS.SCR");
  EXPECT_EQ(PartNames(backup), expected);
  EXPECT_TRUE(SameBytes(Read(backup / "WELCOME.SCR"), screen));
  EXPECT_TRUE(SameBytes(Read(backup / "BROKEN.SC_"), packed.substr(0, packed.size() / 2)));
  EXPECT_TRUE(SameBytes(Read(backup / "plain.txt"), "plain text\r\n"));
  EXPECT_TRUE(SameBytes(Read(backup / "BULLETIN"), "no extension"));
  EXPECT_EQ(host.statuses.back(), "mirroring screens...");
}

TEST_F(MirrorTest, ExpansionCopyResults) {
  std::string text = Sample(5000, 5);
  std::string packed = Szdd(text);
  struct Case {
    const char* name;
    std::string bytes;
    platform::LzCopyResult result;
    std::string written;
  };
  const Case cases[] = {
      {"packed", packed, platform::LzCopyResult::kExpanded, text},
      {"plain", "SZD not quite", platform::LzCopyResult::kCopied, "SZD not quite"},
      {"empty", "", platform::LzCopyResult::kCopied, ""},
      {"header-only", packed.substr(0, 14), platform::LzCopyResult::kDamagedCopied,
       packed.substr(0, 14)},
      {"truncated", packed.substr(0, packed.size() - 40), platform::LzCopyResult::kDamagedCopied,
       packed.substr(0, packed.size() - 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(screens / c.name, c.bytes);
    Write(backup / c.name, "old");
    EXPECT_EQ(platform::LZCopyFile((screens / c.name).string(), (backup / c.name).string()),
              c.result);
    EXPECT_TRUE(SameBytes(Read(backup / c.name), c.written));
  }
  // A source that is missing leaves the old target whole and no temporary file behind.
  EXPECT_EQ(platform::LZCopyFile((screens / "missing").string(), (backup / "plain").string()),
            platform::LzCopyResult::kFailed);
  EXPECT_TRUE(SameBytes(Read(backup / "plain"), "SZD not quite"));
  for (const auto& name : Names(backup)) EXPECT_EQ(name.find(".lztmp"), std::string::npos);
}

// A link planted at the copy's temporary name is never written through nor renamed into
// place: that file fails, the one it points at is untouched.
TEST_F(MirrorTest, LinkAtTheTemporaryNameIsNeverFollowed) {
  Write(screens / "PLAIN.TXT", "plain");
  Write(root / "victim", "precious");
  std::filesystem::create_symlink(root / "victim", backup / ".PLAIN.TXT.lztmp");
  EXPECT_EQ(platform::LZCopyFile((screens / "PLAIN.TXT").string(), (backup / "PLAIN.TXT").string()),
            platform::LzCopyResult::kFailed);
  EXPECT_EQ(Read(root / "victim"), "precious");
  EXPECT_FALSE(std::filesystem::exists(backup / "PLAIN.TXT"));
}

}  // namespace
}  // namespace morvek
