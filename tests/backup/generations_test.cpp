// Generations: each night's verified backups push the previous set into
// history/YYYY-MM-DD/, at most [BACKUP] Generations folders are kept, and 0 keeps the
// backup directory as the Part's runs leave it.
#include "morvek/backup/backup_check.h"
#include "morvek/backup/generations.h"
#include "morvek/backup/manifest.h"
#include "tests/backup/nightly_fixture.h"

namespace morvek {
namespace {

using GenerationsTest = NightlyTree;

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
    ASSERT_EQ(ReadManifest(gen / "morvek-manifest.txt", &entries), ManifestState::kRead);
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

// history/ cannot be made (here a file stands in its way, as a full disk would stop it):
// the last good set stays in place and every file counts as skipped.
TEST_F(GenerationsTest, GenerationThatCannotBeKeptKeepsTheCurrentSet) {
  std::string users = Night(1);
  Write(backup / "history", "in the way");
  host.statuses.clear();
  Night(2);
  EXPECT_TRUE(SameBytes(Expanded(backup / "USERS.QRz"), users));
  EXPECT_EQ(host.statuses.back(), "backup incomplete, skipped MSGS.QRD USERS.QRD...");
  std::vector<ManifestEntry> entries;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &entries), ManifestState::kRead);
  for (const ManifestEntry& e : entries) EXPECT_EQ(e.MadeDate(), Date(1));
}

// A kill between the manifest's write and the rename leaves the old .qrz with two lines of
// its name: it verifies by the old one, and the next run keeps it under its own date.
TEST_F(GenerationsTest, KillBeforeTheRenameLeavesTwoLinesAndTheRightOneWins) {
  std::string users1 = Night(1);
  std::string old_qrz = Read(backup / "USERS.QRz");
  std::vector<ManifestEntry> old_entries;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &old_entries), ManifestState::kRead);
  Night(2);
  // As the kill leaves it: the old file back in place, the new line beside the old one.
  std::vector<ManifestEntry> both;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &both), ManifestState::kRead);
  both.insert(both.begin(), *FindEntry(old_entries, "USERS.QRz"));
  ASSERT_TRUE(WriteManifest(backup / "morvek-manifest.txt", both));
  Write(backup / "USERS.QRz", old_qrz);
  EXPECT_TRUE(CheckSet(backup.string(), kCurrentSet).Sound());

  Night(3);
  for (const BackupSet& set : BackupSets(backup.string()))
    EXPECT_TRUE(CheckSet(set.dir_host, set.label).Sound()) << set.label;
  EXPECT_TRUE(SameBytes(Expanded(backup / "history" / Date(1) / "USERS.QRz"), users1));
  std::vector<ManifestEntry> entries;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &entries), ManifestState::kRead);
  EXPECT_EQ(entries.size(), 2u);
}

// The night and set lines read back; a name with a backslash is written as sha256sum
// expects it, so sha256sum -c still checks every file; a manifest without the new lines
// reads as before.
TEST_F(GenerationsTest, ManifestKeepsNightsSetsAndNamesWithBackslashes) {
  Write(backup / "old\\copy.QRz", Packed("copy"));
  Write(backup / "USERS.QRz", Packed("users"));
  std::vector<ManifestEntry> entries = DescribeSet(backup.string(), {});
  ASSERT_EQ(entries.size(), 2u);
  entries[0].made = "2026-12-02T00:10:00";
  entries[0].night = "2026-12-01";  // a run that went past midnight
  entries[1].made = "2026-12-01T23:50:00";
  std::vector<NightSet> sets{{"2026-12-01", {"USERS.QRz", "old\\copy.QRz", "MSGS.QRz"}}};
  ASSERT_TRUE(WriteManifest(backup / "morvek-manifest.txt", entries, sets));

  std::vector<ManifestEntry> read;
  std::vector<NightSet> read_sets;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &read, &read_sets), ManifestState::kRead);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].qrz_name, entries[0].qrz_name);
  EXPECT_EQ(read[0].Night(), "2026-12-01");
  EXPECT_EQ(read[1].Night(), read[1].MadeDate());
  ASSERT_EQ(read_sets.size(), 1u);
  EXPECT_EQ(read_sets[0].names, sets[0].names);
  bool known = false;
  EXPECT_EQ(MissingOfNight(read, read_sets, "2026-12-01", &known),
            std::vector<std::string>{"MSGS.QRz"});
  EXPECT_TRUE(known);
  MissingOfNight(read, read_sets, "2026-12-02", &known);
  EXPECT_FALSE(known);

  const std::string check = "cd '" + backup.string() + "' && sha256sum --quiet -c morvek-manifest.txt";
  EXPECT_EQ(std::system(check.c_str()), 0);

  ASSERT_TRUE(WriteManifest(backup / "morvek-manifest.txt", entries));
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &read, &read_sets), ManifestState::kRead);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_TRUE(read_sets.empty());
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
