// A night's backup keeps the .qrz of every database file whose bytes did not change,
// proven by their hash, and the generations share those files by hard links.
#include <sys/stat.h>
#include <utime.h>

#include <map>
#include <random>
#include <sstream>

#include "morvek/backup/backup_check.h"
#include "morvek/backup/generations.h"
#include "morvek/backup/manifest.h"
#include "tests/backup/nightly_fixture.h"

namespace morvek {
namespace {

namespace fs = std::filesystem;

const char* const kBases[] = {"USERS.QRD", "MSGS.QRD", "CALLS.QRD", "EMPTY.QRD"};

class ReuseTest : public NightlyTree {
 protected:
  void WriteBases() {
    Write(data / "USERS.QRD", Sample(60000, 1));
    Write(data / "MSGS.QRD", Sample(30000, 2));
    Write(data / "CALLS.QRD", Sample(10000, 3));
    Write(data / "EMPTY.QRD", "");
  }
  // The backup at 02:00 on night n; per database file whether it was kept.
  std::map<std::string, bool> Backup(int n, bool full = false) {
    clock.Set(kDec1 + (n - 1) * 86400 + 2 * 3600);
    const report::RunRecord night = BackupNow(host, full);
    EXPECT_EQ(night.outcome, report::Outcome::kCompleted) << night.reason.value_or("");
    std::map<std::string, bool> kept;
    for (const report::BackupFile& f : night.backup_files) kept[f.name] = f.kept;
    return kept;
  }
  // The manifest's lines of its files (details and checksum lines), without the lines
  // that say which night's set each belongs to.
  std::string FileLines() {
    std::istringstream in(Read(backup / "morvek-manifest.txt"));
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("#night\t", 0) != 0 && line.rfind("#set\t", 0) != 0) out += line + "\n";
    return out;
  }
  static std::map<std::string, bool> All(bool kept) {
    std::map<std::string, bool> all;
    for (const char* name : kBases) all[name] = kept;
    return all;
  }
  static ino_t Inode(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static fs::path Qrz(const char* base) {
    std::string name = base;
    name.back() = 'z';
    return name;
  }
  std::map<std::string, ino_t> Inodes() {
    std::map<std::string, ino_t> inodes;
    for (const char* name : kBases) inodes[name] = Inode(backup / Qrz(name));
    return inodes;
  }
  // The file's status texts from its "reading" line on, as many as it shows.
  std::vector<std::string> TextsOf(const std::string& name, std::size_t count) {
    auto at = std::find(host.statuses.begin(), host.statuses.end(), "reading " + name + "...");
    if (at == host.statuses.end()) return {};
    std::size_t left = static_cast<std::size_t>(host.statuses.end() - at);
    return std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(std::min(count, left)));
  }
};

// Nothing changed: every .qrz stays (the same file), the manifest is written with the
// same content, and each file shows the texts a compression ends with, numbered as before.
TEST_F(ReuseTest, NightWithNothingChangedKeepsEveryQrzAndTheManifest) {
  WriteBases();
  EXPECT_EQ(Backup(1), All(false));
  const std::map<std::string, ino_t> inodes = Inodes();
  const std::string manifest = FileLines();
  std::map<std::string, std::string> numbers;  // "(n of 36 files)" as night 1 showed it
  for (const std::string& s : host.statuses)
    if (s.rfind("Compressing ", 0) == 0) numbers[s.substr(12, s.find(' ', 12) - 12)] = s.substr(s.find('\r'));

  host.statuses.clear();
  EXPECT_EQ(Backup(2), All(true));
  EXPECT_EQ(Inodes(), inodes);
  EXPECT_EQ(FileLines(), manifest);
  // The kept files are night 2's whole set.
  std::vector<ManifestEntry> entries;
  std::vector<NightSet> sets;
  ASSERT_EQ(ReadManifest(backup / "morvek-manifest.txt", &entries, &sets), ManifestState::kRead);
  bool known = false;
  EXPECT_TRUE(MissingOfNight(entries, sets, Date(2), &known).empty());
  EXPECT_TRUE(known);
  for (const char* name : {"USERS.QRD", "MSGS.QRD", "CALLS.QRD"}) {
    EXPECT_EQ(TextsOf(name, 4),
              (std::vector<std::string>{"reading " + std::string(name) + "...",
                                        "compressing " + std::string(name) + "...",
                                        "Compressing " + std::string(name) + " - 100%" + numbers[name],
                                        "Compressed " + std::string(name) + " - 100%"}));
  }
  // An empty file shows no progress, compressed or kept.
  EXPECT_EQ(TextsOf("EMPTY.QRD", 2),
            (std::vector<std::string>{"reading EMPTY.QRD...", "compressing EMPTY.QRD..."}));
  EXPECT_EQ(std::count_if(host.statuses.begin(), host.statuses.end(),
                          [](const std::string& s) { return s.find("EMPTY.QRD - ") != s.npos; }),
            0);
  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"USERS.QRz", "MSGS.QRz", "CALLS.QRz", "EMPTY.QRz"}));
  // Night 1's set is kept as its generation: the same files, by links.
  EXPECT_EQ(Names(backup / "history"), (std::set<std::string>{Date(1)}));
  for (const char* name : kBases)
    EXPECT_EQ(Inode(backup / "history" / Date(1) / Qrz(name)), inodes.at(name)) << name;
}

// One byte changed (same size) recompresses exactly that file, into what a full
// backup makes of it; the generation of night 1 keeps the old one.
TEST_F(ReuseTest, OneChangedByteRecompressesExactlyThatFile) {
  WriteBases();
  Backup(1);
  const std::map<std::string, ino_t> before = Inodes();
  std::string msgs = Read(data / "MSGS.QRD");
  msgs[msgs.size() / 3] ^= 1;
  Write(data / "MSGS.QRD", msgs);

  std::map<std::string, bool> want = All(true);
  want["MSGS.QRD"] = false;
  EXPECT_EQ(Backup(2), want);
  for (const char* name : kBases) {
    if (std::string(name) == "MSGS.QRD") continue;
    EXPECT_EQ(Inode(backup / Qrz(name)), before.at(name)) << name;
  }
  EXPECT_NE(Inode(backup / "MSGS.QRz"), before.at("MSGS.QRD"));
  EXPECT_TRUE(SameBytes(Read(backup / "MSGS.QRz"), Packed(msgs)));
  const std::string full_msgs = Read(backup / "MSGS.QRz");
  EXPECT_EQ(Backup(3, /*full=*/true), All(false));
  EXPECT_TRUE(SameBytes(Read(backup / "MSGS.QRz"), full_msgs));

  fs::path night1 = backup / "history" / Date(1);
  EXPECT_EQ(Names(night1), (std::set<std::string>{"USERS.QRz", "MSGS.QRz", "CALLS.QRz", "EMPTY.QRz",
                                                  "morvek-manifest.txt"}));
  EXPECT_EQ(Inode(night1 / "MSGS.QRz"), before.at("MSGS.QRD"));
  EXPECT_TRUE(CheckSet(night1.string(), Date(1)).Sound());
}

// The hash decides, never the size or time alone: a .qrz damaged since its backup, and
// a source changed and then set back to its old modification time, are compressed again.
TEST_F(ReuseTest, DamagedQrzOrSourceWithItsOldTimeIsRecompressed) {
  WriteBases();
  Backup(1);
  std::string packed = Read(backup / "USERS.QRz");
  packed[packed.size() / 2] ^= 0x10;
  Write(backup / "USERS.QRz", packed);
  struct stat st;
  ASSERT_EQ(::stat((data / "CALLS.QRD").c_str(), &st), 0);
  std::string calls = Read(data / "CALLS.QRD");
  calls[100] ^= 0x55;
  Write(data / "CALLS.QRD", calls);
  struct utimbuf old_time = {st.st_atime, st.st_mtime};
  ASSERT_EQ(::utime((data / "CALLS.QRD").c_str(), &old_time), 0);

  std::map<std::string, bool> want = All(true);
  want["USERS.QRD"] = want["CALLS.QRD"] = false;
  EXPECT_EQ(Backup(2), want);
  EXPECT_TRUE(SameBytes(Read(backup / "USERS.QRz"), Packed(Read(data / "USERS.QRD"))));
  EXPECT_TRUE(SameBytes(Read(backup / "CALLS.QRz"), Packed(calls)));
  EXPECT_TRUE(CheckSet(backup.string(), kCurrentSet).Sound());
}

// --backup --full, and [BACKUP] Reuse=No, compress every file again, to the same bytes.
TEST_F(ReuseTest, FullOrReuseOffCompressesEveryFile) {
  WriteBases();
  Backup(1);
  std::map<std::string, std::string> bytes;
  for (const char* name : kBases) bytes[name] = Read(backup / Qrz(name));
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "--full" : "Reuse=No");
    if (!full) {
      ASSERT_TRUE(WriteSetting(section::BACKUP, key::Reuse, "No"));
    }
    const std::map<std::string, ino_t> before = Inodes();
    EXPECT_EQ(Backup(2, full), All(false));
    for (const char* name : kBases) {
      EXPECT_NE(Inode(backup / Qrz(name)), before.at(name)) << name;
      EXPECT_TRUE(SameBytes(Read(backup / Qrz(name)), bytes[name])) << name;
    }
  }
}

// Nights on which only USERS changes, and night 3 on which nothing does: every
// generation is a whole set, and a .qrz that did not change is one file in all of them.
TEST_F(ReuseTest, GenerationsShareUnchangedFilesByLink) {
  WriteBases();
  std::vector<std::string> users;
  for (int n = 1; n <= 4; ++n) {
    if (n != 3) users.push_back(Sample(60000, 10 + n));
    else users.push_back(users.back());
    Write(data / "USERS.QRD", users.back());
    Backup(n);
  }
  fs::path history = backup / "history";
  EXPECT_EQ(Names(history), (std::set<std::string>{Date(1), Date(2), Date(3)}));
  std::set<ino_t> users_inodes{Inode(backup / "USERS.QRz")};
  for (int n = 1; n <= 3; ++n) {
    fs::path gen = history / Date(n);
    for (const char* name : {"MSGS.QRz", "CALLS.QRz", "EMPTY.QRz"})
      EXPECT_EQ(Inode(gen / name), Inode(backup / name)) << Date(n) << " " << name;
    users_inodes.insert(Inode(gen / "USERS.QRz"));
    EXPECT_TRUE(SameBytes(Expanded(gen / "USERS.QRz"), users[static_cast<std::size_t>(n - 1)]));
    EXPECT_TRUE(CheckSet(gen.string(), Date(n)).Sound()) << Date(n);
  }
  EXPECT_EQ(users_inodes.size(), 3u);  // nights 2 and 3 hold the same one
  EXPECT_EQ(Inode(history / Date(2) / "USERS.QRz"), Inode(history / Date(3) / "USERS.QRz"));
}

// A small disk: the capacity less what the backup directory holds (each file once).
std::uint64_t g_capacity = 0;
std::optional<std::uint64_t> SmallDisk(const std::string& host_path) {
  std::set<std::pair<dev_t, ino_t>> seen;
  std::uint64_t used = 0;
  for (const auto& item : fs::recursive_directory_iterator(host_path)) {
    struct stat st;
    if (::lstat(item.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        seen.insert({st.st_dev, st.st_ino}).second)
      used += static_cast<std::uint64_t>(st.st_blocks) * 512;
  }
  return used < g_capacity ? g_capacity - used : 0;
}

// History that would not leave room for the night's backups: the fewest oldest
// generations go, the run says so once, and the backup completes.
TEST_F(ReuseTest, HistoryThatWouldNotFitKeepsFewerGenerationsAndSaysSo) {
  WriteBases();
  std::mt19937 random(7);
  auto noise = [&] {
    std::string bytes(100000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  };
  for (int n = 1; n <= 5; ++n) {
    Write(data / "USERS.QRD", noise());
    Backup(n);
  }
  ASSERT_EQ(GenerationDates(backup.string()).size(), 4u);
  // The new USERS.QRz and its copy would need about qrz + 100000 bytes: the disk is
  // short by one and a half old USERS.QRz, which two generations hold.
  std::uint64_t qrz = fs::file_size(backup / "USERS.QRz");
  g_capacity = ~std::uint64_t{0};
  const std::uint64_t used = g_capacity - SmallDisk(backup.string()).value_or(0);
  g_capacity = used + 100000 - qrz / 2;
  SetFreeSpaceProbe(SmallDisk);
  Write(data / "USERS.QRD", noise());
  struct utimbuf later = {clock.Now() + 3600, clock.Now() + 3600};
  ASSERT_EQ(::utime((data / "USERS.QRD").c_str(), &later), 0);
  host.statuses.clear();
  Backup(6);
  SetFreeSpaceProbe(nullptr);

  const std::string said =
      "too little disk space for the backups and every generation: 2 kept, the oldest removed...";
  EXPECT_EQ(std::count(host.statuses.begin(), host.statuses.end(), said), 1);
  EXPECT_EQ(Names(backup / "history"), (std::set<std::string>{Date(3), Date(4), Date(5)}));
  for (const BackupSet& set : BackupSets(backup.string()))
    EXPECT_TRUE(CheckSet(set.dir_host, set.label).Sound()) << set.label;
}

}  // namespace
}  // namespace morvek
