// The restore on a real temporary tree: the probe for a running server, the index files,
// the names, and damaged backups that must never cost a database file.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codec/codec.h"
#include "morvek/backup/backup_run.h"
#include "morvek/backup/restore.h"
#include "morvek/report/account.h"
#include "platform/file_commit.h"
#include "platform/share.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {
namespace {

class RestoreTest : public BackupTree {
 protected:
  static std::string Le32(uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                       static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  }
};

TEST_F(RestoreTest, ServerHoldingSystemDatabaseRefusesAndChangesNothing) {
  Write(data / "system.qrd", "sys");
  Write(data / "users.qrd", "current");
  Write(data / "users.qr2", "index");
  Write(backup / "USERS.QRZ", Packed("restored"));
  // The server's hold: system.qrd open, denying writers.
  int hold = platform::OpenShared((data / "system.qrd").string(), platform::Access::kRead,
                                  platform::Share::kDenyWrite);
  ASSERT_GE(hold, 0);

  EXPECT_EQ(RestoreNow(host).exit_status, ExitCode(ExitStatus::kRestoreRefused));
  platform::CloseFile(hold);

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            "Quarn appears to be running.  Please shut down Quarn before attempting restore.");
  EXPECT_EQ(host.boxes[0].caption, "Restore HALTED!");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kStop);
  EXPECT_EQ(host.statuses.back(), "checking Quarn...");
  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), "current"));
  EXPECT_EQ(Names(data), (std::set<std::string>{"system.qrd", "users.qrd", "users.qr2"}));
  EXPECT_EQ(run_state.busy_flag, 0);
  EXPECT_FALSE(host.wait_cursor);
}

TEST_F(RestoreTest, RemovesIndexFilesThenExpandsIntoExistingDatabaseFiles) {
  Write(data / "users.qrd", "current users");
  // The restored file keeps the old one's permissions and, where we may, its owner.
  ASSERT_EQ(chmod((data / "users.qrd").c_str(), 0640), 0);
  bool owner_set = chown((data / "users.qrd").c_str(), 4321, 4321) == 0;
  Write(data / "users.qr2", "i");
  Write(data / "MSGS.QRA", "i");
  Write(data / "file.qrx", "i");
  Write(data / "notes.txt", "keep");
  Write(data / "file.qrd", "untouched: no backup");
  std::string users = Sample(50000, 7);
  Write(backup / "USERS.QRZ", Packed(users));
  Write(backup / "MSGS.QRZ", Packed(""));
  Write(backup / "qrd.tmp", "not a backup");

  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted);

  // No system.qrd was there: the probe made an empty one. Names already on disk stay; a
  // new file gets the name as built.
  EXPECT_EQ(Names(data), (std::set<std::string>{"MSGS.QRd", "file.qrd", "notes.txt",
                                                "system.qrd", "users.qrd"}));
  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), users));
  struct stat st;
  ASSERT_EQ(stat((data / "users.qrd").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (owner_set) {
    EXPECT_EQ(st.st_uid, 4321u);
  }
  EXPECT_TRUE(SameBytes(Read(data / "MSGS.QRd"), ""));
  EXPECT_TRUE(SameBytes(Read(data / "system.qrd"), ""));
  EXPECT_TRUE(SameBytes(Read(data / "file.qrd"), "untouched: no backup"));
  EXPECT_TRUE(SameBytes(Read(data / "notes.txt"), "keep"));
  // Every backup expanded first, then the index files (a kill after them leaves no stale
  // index beside a new database), then the renames; and what was done is said.
  std::vector<std::string> steps;
  for (const std::string& t : host.statuses)
    if (t.find("Decompress") == std::string::npos) steps.push_back(t);
  ASSERT_EQ(Names(backup / "history").size(), 1u);
  const std::filesystem::path before = backup / "history" / *Names(backup / "history").begin();
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "no morvek-manifest.txt in the backup directory: the backups are "
                       "restored unverified...",
                       "checking Quarn...", "decompressing MSGS.QRZ...",
                       "decompressing USERS.QRZ...", "removing old indici...",
                       "restoring MSGS.QRZ...", "restoring USERS.QRZ...",
                       "restored 2 files of the night of " + steps.back().substr(33, 10) +
                           "; the databases replaced are in " + before.string()}));
  // The database it replaced is kept (MSGS.QRd was not there before).
  EXPECT_EQ(before.filename().string().rfind("before-restore-", 0), 0u);
  EXPECT_EQ(Names(before), std::set<std::string>{"users.qrd"});
  EXPECT_EQ(Read(before / "users.qrd"), "current users");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(run_state.busy_flag, 0);
}

TEST_F(RestoreTest, MissingDataDirectoryOrBusyRun) {
  // Said as it is, not as a running server; nothing is created.
  const std::string missing = (root / "no-data").string();
  UseDirectories(missing, backup.string(), "none");
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kFailed);
  EXPECT_EQ(host.boxes.at(0).caption, "Restore HALTED!");
  EXPECT_EQ(host.boxes.at(0).text,
            "The Quarn data directory " + missing + " does not exist.  Nothing was restored.");
  EXPECT_FALSE(std::filesystem::exists(missing));

  host.boxes.clear();
  host.statuses.clear();
  run_state.busy_flag = 1;
  EXPECT_EQ(RestoreNow(host).reason, report::kBusyReason);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.statuses.empty());
}

// One damaged backup refuses the whole restore: no database file and no index file
// changes, and no temporary file stays.
TEST_F(RestoreTest, ADamagedBackupRefusesTheWholeRestore) {
  struct Case {
    const char* name;
    std::string qrz;
    const char* why;
  };
  std::string valid = Packed(Sample(20000, 3));
  const Case cases[] = {
      // A valid backup cut short: 20,000 bytes stated, 36 bytes of code left.
      {"CUT.QRZ", valid.substr(0, 40),
       "CUT.QRZ is damaged: its stream cannot hold the length it states."},
      // Cut at half: the length is possible, the stream ends before it.
      {"HALF.QRZ", valid.substr(0, valid.size() / 2),
       "HALF.QRZ is damaged: its stream ends before the length it states."},
      {"EMPTY.QRZ", "", "EMPTY.QRZ is too short to be a backup."},
      // 1,000,000 bytes stated in front of a 5-byte stream.
      {"HUGE.QRZ", Le32(1000000) + "\xC5\x1D\xD8\x84\xC0",
       "HUGE.QRZ is damaged: its stream cannot hold the length it states."},
      {"SHORT.QRZ", std::string("\x05\x00", 2), "SHORT.QRZ is too short to be a backup."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(backup);
    std::filesystem::create_directories(backup);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    host = ScriptedHost();
    // Good backups on both sides of the damaged one in search order.
    Write(backup / "AAA.QRZ", Packed("new a"));
    Write(backup / c.name, c.qrz);
    Write(backup / "ZZZ.QRZ", Packed("new z"));
    for (const char* db : {"AAA.QRd", "ZZZ.QRd", "users.qr2"}) Write(data / db, "precious");
    std::string damaged_db = c.name;
    damaged_db.back() = 'd';
    Write(data / damaged_db, "precious");
    const std::set<std::string> before = Names(data);

    EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kFailed);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Cannot restore file.");
    EXPECT_EQ(host.boxes[0].text, backup.string() + "/" + c.why + " Nothing was restored.");
    std::set<std::string> after = Names(data);
    after.erase("system.qrd");  // the probe's
    EXPECT_EQ(after, before);
    for (const std::string& name : before) EXPECT_TRUE(SameBytes(Read(data / name), "precious")) << name;
    EXPECT_EQ(run_state.busy_flag, 0);
    EXPECT_FALSE(host.wait_cursor);
  }
}

// The temporary files of all backups must fit beside the databases at once: backups that
// state more than the free space together refuse the restore before anything is written.
// (Sparse .qrz files of 90 MB each may state 4 GiB - 1.)
TEST_F(RestoreTest, ARestoreRefusedForSpaceTouchesNothing) {
  int64_t free_space = platform::FreeDiskSpace(data.string());
  ASSERT_GT(free_space, 0);
  const uint64_t stated = 0xFFFFFFFFu;
  const int files = static_cast<int>(static_cast<uint64_t>(free_space) / stated) + 2;
  for (int i = 0; i < files; ++i) {
    std::filesystem::path qrz = backup / ("BIG" + std::to_string(100 + i) + ".QRZ");
    Write(qrz, Le32(static_cast<uint32_t>(stated)));
    std::filesystem::resize_file(qrz, stated / 48 + 8);
  }
  Write(backup / "USERS.QRZ", Packed("new users"));
  Write(data / "users.qrd", "old users");
  Write(data / "users.qr2", "index");

  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kFailed);

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("more than its free disk space"), std::string::npos)
      << host.boxes[0].text;
  EXPECT_EQ(Names(data), (std::set<std::string>{"system.qrd", "users.qrd", "users.qr2"}));
  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), "old users"));
}

// What expands whole is restored, however dense: the most compressible input there is
// comes close to 48 bytes per code byte.
TEST_F(RestoreTest, DenseBackupsRestore) {
  std::string zeros(4 << 20, '\0');
  Write(backup / "ZEROS.QRZ", Packed(zeros));
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted);
  EXPECT_TRUE(SameBytes(Read(data / "ZEROS.QRd"), zeros));
  EXPECT_FALSE(std::filesystem::exists(data / "ZEROS.QRd.new"));
}

// A FIFO named like a backup neither blocks the restore nor stops it: it is passed over
// and named in the status line.
TEST_F(RestoreTest, SpecialFilesArePassedOver) {
  ASSERT_EQ(::mkfifo((backup / "evil.qrz").c_str(), 0600), 0);
  Write(backup / "USERS.QRZ", Packed("new users"));
  Write(data / "users.qrd", "old users");
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted);
  EXPECT_TRUE(SameBytes(Read(data / "users.qrd"), "new users"));
  EXPECT_FALSE(std::filesystem::exists(data / "evil.qrd"));
  EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                      "evil.qrz is not a regular file, skipped..."),
            host.statuses.end());
}

// Links planted at the fixed temporary names (pointing out of both directories) are
// never written through, nor renamed into place: the backup skips the file, the restore
// refuses, and the files they point at stay as they were.
TEST_F(RestoreTest, LinksAtTheTemporaryNamesAreNeverFollowed) {
  const std::filesystem::path outside = root / "outside";
  std::filesystem::create_directories(outside);
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, threads));
    std::filesystem::remove_all(backup);
    std::filesystem::create_directories(backup);
    Write(data / "USERS.QRD", Sample(30000, 1));
    Write(data / "MSGS.QRD", Sample(3000, 2));
    // Each name a run uses: the serial run's and each worker's and file number's.
    for (const char* name : {"qrd.tmp", "qrz.new", "qrd1.tmp", "qrd2.tmp", "qrz1.new", "qrz2.new"}) {
      Write(outside / name, "precious");
      std::filesystem::create_symlink(outside / name, backup / name);
    }
    host.statuses.clear();
    BackupNow(host);
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                        "cannot write the backup of MSGS.QRD: a link or other non-file stands at "
                        "a temporary name in the backup directory, skipped..."),
              host.statuses.end());
    for (const char* name : {"qrd.tmp", "qrz.new", "qrd1.tmp", "qrd2.tmp", "qrz1.new", "qrz2.new"})
      EXPECT_EQ(Read(outside / name), "precious") << name;
    for (const auto& e : std::filesystem::directory_iterator(backup)) {
      const std::string name = e.path().filename().string();
      if (name.find(".QRz") != std::string::npos || name.find(".qrz") != std::string::npos) {
        EXPECT_FALSE(e.is_symlink()) << name;
      }
    }
  }

  std::filesystem::remove_all(backup);
  std::filesystem::create_directories(backup);
  Write(data / "users.qrd", "current");
  Write(backup / "USERS.QRZ", Packed("restored"));
  Write(outside / "victim", "precious");
  std::filesystem::create_symlink(outside / "victim", data / "USERS.QRd.new");
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kFailed);
  EXPECT_EQ(Read(outside / "victim"), "precious");
  EXPECT_EQ(Read(data / "users.qrd"), "current");
}

// A refusal at the name a backup is expanded into says why, and that nothing was restored:
// something other than a file standing there, or the system's words for the error.
TEST_F(RestoreTest, ARefusedExpansionSaysWhy) {
  const std::string long_name(249, 'L');
  struct Case {
    const char* what;
    std::string qrz;      // the backup's name
    std::string planted;  // "link", "directory" or "" at <database>.new
    std::string why;
  } cases[] = {
      {"a link", "USERS.QRZ", "link", "a link or other non-file stands at that name"},
      {"a directory", "USERS.QRZ", "directory", "a link or other non-file stands at that name"},
      {"a name too long", long_name + ".QRZ", "", std::strerror(ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(backup);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(backup);
    std::filesystem::create_directories(data);
    host = ScriptedHost();
    Write(backup / c.qrz, Packed("restored"));
    std::string database = c.qrz;
    database.back() = 'd';
    const std::filesystem::path temp = data / (database + ".new");
    if (c.planted == "link") std::filesystem::create_symlink(root / "victim", temp);
    if (c.planted == "directory") std::filesystem::create_directories(temp);
    Write(data / "users.qrd", "current");

    EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kFailed);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].caption, "Cannot restore file.");
    EXPECT_EQ(host.boxes[0].text,
              temp.string() + " cannot be written: " + c.why + ". Nothing was restored.");
    EXPECT_EQ(Read(data / "users.qrd"), "current");
  }
}

// A name with a backslash is one name on the host: its database file is backed up and
// restored under it, and the night's set is whole.
TEST_F(RestoreTest, ANameWithABackslashIsBackedUpAndRestored) {
  const std::string copy = Sample(9000, 5);
  Write(data / "old\\copy.qrd", copy);
  Write(data / "USERS.QRD", "users");
  BackupNow(host);
  ASSERT_TRUE(std::filesystem::exists(backup / "old\\copy.qrz")) << host.statuses.back();
  EXPECT_TRUE(SameBytes(Expanded(backup / "old\\copy.qrz"), copy));
  EXPECT_EQ(std::find(host.statuses.begin(), host.statuses.end(),
                      "backup incomplete, skipped old\\copy.qrd..."),
            host.statuses.end());

  Write(data / "old\\copy.qrd", "changed");
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted) << host.statuses.back();
  EXPECT_TRUE(SameBytes(Read(data / "old\\copy.qrd"), copy));
}

// When the databases it replaces cannot be kept, the restore says so and goes on.
TEST_F(RestoreTest, DatabasesThatCannotBeKeptAreSaid) {
  Write(data / "users.qrd", "current");
  Write(backup / "USERS.QRZ", Packed("restored"));
  Write(backup / "history", "in the way");
  EXPECT_EQ(RestoreNow(host).outcome, report::Outcome::kCompleted);
  EXPECT_EQ(Read(data / "users.qrd"), "restored");
  const std::string history = (backup / "history").string();
  EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                      "the databases the restore replaces cannot be kept in " + history +
                          " (Not a directory): the restore goes on without them..."),
            host.statuses.end());
  EXPECT_EQ(host.statuses.back().substr(host.statuses.back().find(';')),
            "; the databases replaced were not kept");
}

}  // namespace
}  // namespace morvek
