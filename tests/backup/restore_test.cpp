// The restore on a real temporary tree: the probe for a running server, the index files,
// the names, and damaged backups that must never cost a database file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "morvek/backup/codec.h"
#include "morvek/backup/restore.h"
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
  int hold = platform::OpenShared((data / "system.qrd").string(), platform::Access::Read,
                                  platform::Share::DenyWrite);
  ASSERT_GE(hold, 0);

  EXPECT_EQ(RestoreNow(host), RestoreResult::ServerRunning);
  platform::CloseFile(hold);

  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            "Quarn appears to be running.  Please shut down Quarn before attempting restore.");
  EXPECT_EQ(host.boxes[0].caption, "Restore HALTED!");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::Stop);
  EXPECT_EQ(host.statuses, std::vector<std::string>{"checking Quarn..."});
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

  EXPECT_EQ(RestoreNow(host), RestoreResult::Done);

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
  std::vector<std::string> steps(host.statuses.begin(), host.statuses.begin() + 3);
  EXPECT_EQ(steps, (std::vector<std::string>{"checking Quarn...", "removing old indici...",
                                             "decompressing MSGS.QRZ..."}));
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(run_state.busy_flag, 0);
}

TEST_F(RestoreTest, MissingDataDirectoryOrBusyRun) {
  UseDirectories("none", backup.string(), "none");
  EXPECT_EQ(RestoreNow(host), RestoreResult::ServerRunning);
  EXPECT_EQ(host.boxes.at(0).caption, "Restore HALTED!");

  host.boxes.clear();
  host.statuses.clear();
  run_state.busy_flag = 1;
  EXPECT_EQ(RestoreNow(host), RestoreResult::Busy);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.statuses.empty());
}

TEST_F(RestoreTest, DamagedBackupsNeverReplaceTheirDatabaseFile) {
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
      {"EMPTY.QRZ", "", "EMPTY.QRZ is too short to be a backup."},
      // 1,000,000 bytes stated in front of a 5-byte stream.
      {"HUGE.QRZ", Le32(1000000) + "\xC5\x1D\xD8\x84\xC0",
       "HUGE.QRZ is damaged: its stream cannot hold the length it states."},
      {"SHORT.QRZ", std::string("\x05\x00", 2), "SHORT.QRZ is too short to be a backup."},
  };
  auto database = [&](const char* qrz) {
    std::string name = qrz;
    name.back() = 'd';
    return data / name;
  };
  for (const Case& c : cases) {
    Write(backup / c.name, c.qrz);
    Write(database(c.name), "precious");
  }
  // Random bytes behind a plausible header are not detectable: the file gets exactly the
  // stated length, no more.
  Write(backup / "NOISE.QRZ", Le32(300) + Sample(64, 9));
  // The most compressible input there is comes close to 48 bytes per code byte and must
  // still be restored.
  std::string zeros(4 << 20, '\0');
  Write(backup / "ZEROS.QRZ", Packed(zeros));

  EXPECT_EQ(RestoreNow(host), RestoreResult::Done);

  ASSERT_EQ(host.boxes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_TRUE(SameBytes(Read(database(cases[i].name)), "precious"));
    EXPECT_EQ(host.boxes[i].caption, "Cannot restore file.");
    EXPECT_EQ(host.boxes[i].text, backup.string() + "/" + cases[i].why);
  }
  EXPECT_EQ(Read(data / "NOISE.QRd").size(), 300u);
  EXPECT_TRUE(SameBytes(Read(data / "ZEROS.QRd"), zeros));
  EXPECT_FALSE(std::filesystem::exists(data / "qrd.new"));
}

}  // namespace
}  // namespace morvek
