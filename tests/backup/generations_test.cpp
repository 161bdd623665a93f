// Generations: each night's verified backups push the previous set into
// history/YYYY-MM-DD/, at most [BACKUP] Generations folders are kept, and 0 keeps the
// backup directory as the Part's runs leave it.
#include <ctime>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/manifest.h"
#include "platform/clock.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {
namespace {

class GenerationsTest : public BackupTree {
 protected:
  void SetUp() override {
    BackupTree::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    platform::SetClock(&clock);
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    BackupTree::TearDown();
  }
  // Night n (from 1): the bases change, then the backup runs at 02:00 on 2026-12-n.
  std::string Night(int n) {
    clock.Set(kDec1 + (n - 1) * 86400 + 2 * 3600);
    std::string users = Sample(20000 + n * 100, n);
    Write(data / "USERS.QRD", users);
    Write(data / "MSGS.QRD", "messages of night " + std::to_string(n));
    EXPECT_EQ(BackupNow(host), 1);
    return users;
  }
  static std::string Date(int n) { return "2026-12-0" + std::to_string(n); }

  static constexpr int64_t kDec1 = 1796083200;  // 2026-12-01 00:00:00 UTC
  platform::FakeClock clock;
};

TEST_F(GenerationsTest, RotateOverTwoMoreNightsThanKept) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::Generations, "3"));
  std::vector<std::string> users;
  for (int n = 1; n <= 5; ++n) users.push_back(Night(n));

  std::filesystem::path history = backup / "history";
  EXPECT_EQ(Names(history), (std::set<std::string>{Date(2), Date(3), Date(4)}));
  for (int n = 2; n <= 4; ++n) {
    std::filesystem::path gen = history / Date(n);
    EXPECT_EQ(Names(gen), (std::set<std::string>{"MSGS.QRz", "USERS.QRz", "morvek-manifest.txt"}));
    EXPECT_TRUE(SameBytes(Expanded(gen / "USERS.QRz"), users[n - 1])) << Date(n);
    std::vector<ManifestEntry> entries;
    ASSERT_EQ(ReadManifest(gen / "morvek-manifest.txt", &entries), ManifestState::Read);
    ASSERT_EQ(entries.size(), 2u);
    for (const ManifestEntry& e : entries) EXPECT_EQ(e.MadeDate(), Date(n));
  }
  EXPECT_TRUE(SameBytes(Expanded(backup / "USERS.QRz"), users[4]));
  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"MSGS.QRz", "USERS.QRz"}));
}

TEST_F(GenerationsTest, SecondRunOfADayReplacesThatDaysGeneration) {
  Night(1);
  Night(2);
  std::string second = Night(2);  // Run Now > Backup later the same day
  Night(3);
  // history/day 2 holds the later of the two sets of that day.
  EXPECT_EQ(Names(backup / "history"), (std::set<std::string>{Date(1), Date(2)}));
  EXPECT_TRUE(SameBytes(Expanded(backup / "history" / Date(2) / "USERS.QRz"), second));
}

TEST_F(GenerationsTest, ZeroKeepsNoHistory) {
  ASSERT_TRUE(WriteSetting(section::BACKUP, key::Generations, "0"));
  Night(1);
  std::string users = Night(2);
  EXPECT_EQ(Names(backup), (std::set<std::string>{"MSGS.QRz", "USERS.QRz", "morvek-manifest.txt"}));
  EXPECT_TRUE(SameBytes(Expanded(backup / "USERS.QRz"), users));
}

}  // namespace
}  // namespace morvek
