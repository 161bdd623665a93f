// The installation without windows: directory defaults, the first settings, the
// directory rule, the archive splitter and inst_proc against a program-group server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "install/archive_split.h"
#include "install/directory_defaults.h"
#include "install/inst_proc.h"
#include "install/install_globals.h"
#include "install/install_settings.h"
#include "install/install_texts.h"
#include "install/make_dirs.h"
#include "install/program_groups.h"
#include "install_fixture.h"
#include "morvek/settings/settings.h"
#include "platform/dde_bus.h"

namespace {

using namespace install_test;
using install::ArchiveMember;
using install::SplitStatus;

// The member table of the old release: 244,339 bytes in all.
constexpr ArchiveMember kOldTable[] = {
    {"morvek.exe", 157184, true},
    {"morvek.hlp", 74995, false},
    {"licence.wri", 5504, false},
    {"morvek.wri", 6656, false},
};
// Written out so that ArchiveLength is checked against a number it did not compute itself. The
// members start at 0, 157184, 232179 (157184 + 74995) and 237683 (232179 + 5504); the installation
// tests below cut their expected bytes at these offsets.
constexpr size_t kOldTotal = 244339;

std::string SystemSetting(std::string_view key) {
  return morvek::ReadSetting(morvek::section::SYSTEM, key, "<none>", 255);
}

TEST(DirectoryDefaults, DerivedFromTheDataDirectory) {
  struct Case {
    const char* data;
    const char* hardir;
    const char* qrddir;
    const char* mordir;
    const char* budir;
  } cases[] = {
      {"d:\\bbs\\data\\", "d:\\bbs", "d:\\bbs\\data", "d:\\bbs\\morvek", "d:\\bbs\\data\\backup"},
      {"c:\\vandr\\data", "c:\\vandr", "c:\\vandr\\data", "c:\\vandr\\morvek",
       "c:\\vandr\\data\\backup"},
      {"c:\\data", "c:", "c:\\data", "c:\\morvek", "c:\\data\\backup"},
      // Only one trailing backslash goes; a backslash before index 2 is not cut at.
      {"c:\\a\\\\", "c:\\a", "c:\\a\\", "c:\\a\\morvek", "c:\\a\\backup"},
      {"\\data", "\\data", "\\data", "\\data\\morvek", "\\data\\backup"},
      // A host data directory joins with "/".
      {"/srv/bbs/data/", "/srv/bbs", "/srv/bbs/data", "/srv/bbs/morvek", "/srv/bbs/data/backup"},
      {"/data", "/data", "/data", "/data/morvek", "/data/backup"},
  };
  for (const Case& c : cases) {
    install::Directories d = install::DeriveDirectories(c.data);
    EXPECT_EQ(d.hardir, c.hardir) << c.data;
    EXPECT_EQ(d.qrddir, c.qrddir) << c.data;
    EXPECT_EQ(d.mordir, c.mordir) << c.data;
    EXPECT_EQ(d.budir, c.budir) << c.data;
  }
}

TEST(DirectoryDefaults, FromQuarnIniOrTheDefault) {
  World world;
  EXPECT_EQ(install::DefaultDirectories().budir, "c:\\vandr\\data\\backup");
  WriteFile(world.windir() / "QUARN.INI", "[quarn]\ndata=d:\\bbs\\data\\\n");
  // The same process asks again once the file is there, so the answer must not be remembered from
  // the first call.
  install::Directories d = install::DefaultDirectories();
  EXPECT_EQ(d.hardir, "d:\\bbs");
  EXPECT_EQ(d.mordir, "d:\\bbs\\morvek");
}

TEST(FirstSettings, DirectoriesPhoneAndBbsName) {
  World world;
  WriteFile(world.windir() / "VANDREL.INI", "[User Defaults]\nBBS=(555) 123-4567\n");
  // Byte 4 on: the name, a zero, then bytes that must not reach the setting.
  WriteFile(world.drive_c() / "vandr" / "data" / "system.qrd",
            std::string("\x01\x02\x03\x04", 4) + "Night Owl BBS" + std::string(1, '\0') + "junk");
  install::WriteFirstSettings("c:\\vandr\\morvek", "c:\\vandr\\data", "c:\\vandr\\data\\backup");
  EXPECT_EQ(SystemSetting(morvek::key::MorvekDir), "c:\\vandr\\morvek");
  EXPECT_EQ(SystemSetting(morvek::key::QRDDir), "c:\\vandr\\data");
  EXPECT_EQ(SystemSetting(morvek::key::BUDir), "c:\\vandr\\data\\backup");
  EXPECT_EQ(SystemSetting(morvek::key::PriPhone), "(555) 123-4567");
  EXPECT_EQ(SystemSetting(morvek::key::BBSName), "Night Owl BBS");
}

TEST(FirstSettings, NoSystemDatabaseNoName) {
  World world;
  install::WriteFirstSettings("c:\\m", "c:\\nothing", "c:\\b");
  EXPECT_EQ(SystemSetting(morvek::key::PriPhone), "(   )    -");
  EXPECT_EQ(SystemSetting(morvek::key::BBSName), "<none>");
  EXPECT_EQ(SystemSetting(morvek::key::QRDDir), "c:\\nothing");
  // One that opens but cannot be read gives no name either.
  fs::create_directories(world.drive_c() / "nothing" / "system.qrd");
  // Opening a directory for reading succeeds and the read then fails, so a successful open alone
  // must not count as having found a name.
  install::WriteFirstSettings("c:\\m", "c:\\nothing", "c:\\b");
  EXPECT_EQ(SystemSetting(morvek::key::BBSName), "<none>");
}

TEST(FirstSettings, BbsNameAtMost100BytesOfWhatWasRead) {
  World world;
  fs::path qrd = world.drive_c() / "data" / "system.qrd";
  WriteFile(qrd, "head" + std::string(150, 'N'));
  std::string name;
  ASSERT_TRUE(install::ReadBbsName("c:\\data", &name));
  EXPECT_EQ(name, std::string(100, 'N'));
  WriteFile(qrd, "headShort");  // fewer than 100 bytes after the header
  ASSERT_TRUE(install::ReadBbsName("c:\\data", &name));
  EXPECT_EQ(name, "Short");
  WriteFile(qrd, "headFirst line\r\nSECOND=1");  // a name is one settings line
  ASSERT_TRUE(install::ReadBbsName("c:\\data", &name));
  EXPECT_EQ(name, "First line");
}

TEST(EnsureDirectory, OneMissingLevelAtMost) {
  World world;
  fs::create_directories(world.drive_c() / "vandr");
  using install::DirStatus;
  EXPECT_EQ(install::EnsureDirectory("c:\\vandr"), DirStatus::kExists);
  EXPECT_EQ(install::EnsureDirectory("c:\\vandr\\morvek"), DirStatus::kCreated);
  // Both data and backup are missing here: the parent is made first, then the directory itself.
  // One missing parent is the limit.
  EXPECT_EQ(install::EnsureDirectory("c:\\vandr\\data\\backup"), DirStatus::kCreated);
  EXPECT_TRUE(fs::is_directory(world.drive_c() / "vandr" / "data" / "backup"));
  // Two parents are missing, c:\new and c:\new\sub. The failure must leave nothing half made,
  // which the check on c:\new confirms.
  EXPECT_EQ(install::EnsureDirectory("c:\\new\\sub\\morvek"), DirStatus::kFailed);
  EXPECT_FALSE(fs::exists(world.drive_c() / "new"));
  EXPECT_EQ(install::EnsureDirectory("q:\\x"), DirStatus::kFailed);  // q: has no mapping
  EXPECT_EQ(install::EnsureDirectory("\\nowhere"), DirStatus::kSkipped);  // no parent to try
  std::string host = (world.root() / "host" / "morvek").string();
  EXPECT_EQ(install::EnsureDirectory(host), DirStatus::kCreated);
}

// Splits an archive made of `bytes` with the given table into c:\out.
install::SplitResult Split(const std::string& bytes, std::span<const ArchiveMember> table,
                           std::vector<std::string>* shown = nullptr) {
  WriteFile("morvek.z", bytes);
  int fd = open("morvek.z", O_RDONLY);
  install::SplitResult r = install::SplitArchive(fd, table, "c:\\out", [&](const std::string& p) {
    if (shown) shown->push_back(p);
  });
  close(fd);
  return r;
}

TEST(SplitArchive, OldTableGivesTheConsecutivePieces) {
  World world;
  fs::create_directories(world.drive_c() / "out");
  EXPECT_EQ(install::ArchiveLength(kOldTable), kOldTotal);
  std::string archive = MadeUpBytes(kOldTotal);
  std::vector<std::string> shown;
  install::SplitResult r = Split(archive, kOldTable, &shown);
  ASSERT_EQ(r.status, SplitStatus::kOk);
  EXPECT_EQ(shown, (std::vector<std::string>{"c:\\out\\morvek.exe", "c:\\out\\morvek.hlp",
                                             "c:\\out\\licence.wri", "c:\\out\\morvek.wri"}));
  // The pieces must follow one another without gap or overlap, so each expected start is the sum
  // of the lengths before it: 0, 157184, 232179, 237683.
  size_t offset = 0;
  for (const ArchiveMember& m : kOldTable) {
    fs::path file = world.drive_c() / "out" / std::string(m.file_name);
    EXPECT_EQ(ReadFile(file), archive.substr(offset, m.length)) << file;
    offset += m.length;
  }
  EXPECT_NE(fs::status(world.drive_c() / "out" / "morvek.exe").permissions() &
                fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(world.drive_c() / "out" / "licence.wri").permissions() &
                fs::perms::owner_exec, fs::perms::none);
  // Nothing but the four files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(world.drive_c() / "out"),
                          fs::directory_iterator()), 4);
}

TEST(SplitArchive, ShortArchiveWritesNothing) {
  World world;
  fs::create_directories(world.drive_c() / "out");
  WriteFile(world.drive_c() / "out" / "morvek.exe", "the old program");
  // The last size, 244338, would fill the first three members and leave morvek.wri one byte short.
  // The old program must survive even then, so the length has to be known to suffice before the
  // first target is replaced.
  for (size_t size : {size_t{0}, size_t{510}, kOldTotal - 1}) {
    install::SplitResult r = Split(MadeUpBytes(size), kOldTable);
    EXPECT_EQ(r.status, SplitStatus::kArchiveShort) << size;
  }
  EXPECT_EQ(ReadFile(world.drive_c() / "out" / "morvek.exe"), "the old program");
  EXPECT_EQ(std::distance(fs::directory_iterator(world.drive_c() / "out"),
                          fs::directory_iterator()), 1);
  // A longer archive is fine: the bytes after the table are not read.
  EXPECT_EQ(Split(MadeUpBytes(kOldTotal + 100), kOldTable).status, SplitStatus::kOk);
}

TEST(SplitArchive, UnreadableArchiveAndUncreatableTarget) {
  World world;
  fs::create_directories("dir.z");
  // The open succeeds on a directory and the read fails, which has to be told apart from an
  // archive that is merely short. c:\out does not exist either, so the archive's failure is
  // reported ahead of the target's.
  int fd = open("dir.z", O_RDONLY);
  EXPECT_EQ(install::SplitArchive(fd, kOldTable, "c:\\out", nullptr).status,
            SplitStatus::kArchiveRead);
  close(fd);
  install::SplitResult r = Split(MadeUpBytes(kOldTotal), kOldTable);  // c:\out is missing
  EXPECT_EQ(r.status, SplitStatus::kTargetCreate);
  EXPECT_EQ(r.path, "c:\\out\\morvek.exe");
}

TEST(SplitArchive, WriteFailureKeepsTheOldFile) {
  World world;
  fs::create_directories(world.drive_c() / "out");
  WriteFile(world.drive_c() / "out" / "morvek.hlp", "the old help");
  // Files may grow to 100,000 bytes: the program (157,184) fails midway.
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with EFBIG instead, and that is the error the splitter has to handle.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // The archive itself is 244,339 bytes, so it has to be on disk before the limit drops. Split
  // writes and reads in one go and cannot be used here.
  WriteFile("morvek.z", MadeUpBytes(kOldTotal));
  struct rlimit limit = old_limit;
  // Lowering the soft limit alone lets the test raise it again afterwards without privileges.
  limit.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &limit);
  int fd = open("morvek.z", O_RDONLY);
  install::SplitResult r = install::SplitArchive(fd, kOldTable, "c:\\out", nullptr);
  close(fd);
  // The limit and the signal's handling belong to the whole process, so both go back before the
  // expectations run and before a later test writes a file.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r.status, SplitStatus::kTargetWrite);
  EXPECT_EQ(r.path, "c:\\out\\morvek.exe");
  // The unfinished program is not left under its own name, and the members after it were not
  // reached: the help file still has its old text.
  EXPECT_FALSE(fs::exists(world.drive_c() / "out" / "morvek.exe"));
  EXPECT_EQ(ReadFile(world.drive_c() / "out" / "morvek.hlp"), "the old help");
  EXPECT_EQ(std::distance(fs::directory_iterator(world.drive_c() / "out"),
                          fs::directory_iterator()), 1);
}

// The welcome window as inst_proc sees it: lines, repaints and boxes recorded.
class FakeWindow : public install::InstallWindow {
 public:
  void SetLine(int id, std::string_view text) override {
    lines.push_back(std::to_string(id) + " " + std::string(text));
  }
  void Repaint() override { ++repaints; }
  // The count goes up for each wait cursor and down for each restore. Zero after a run means they
  // were paired, whichever path the run took.
  void WaitCursor() override { ++cursor; }
  void RestoreCursor() override { --cursor; }
  void Box(std::string_view text, std::string_view caption, install::StopIcon) override {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  }
  uint16_t Handle() const override { return 1; }

  std::vector<std::string> lines;
  std::vector<std::string> boxes;
  int repaints = 0;
  int cursor = 0;
};

// The program-group server on a thread of the test, recording what it is sent.
class GroupServer {
 public:
  GroupServer() : groups_(progman::ProgramGroups::FromEnvironment()) {
    platform::dde::Server::Handlers h;
    h.execute = [this](const platform::dde::Peer&, std::string_view command) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before it is carried out, so the list also holds commands that get a negative
      // reply.
      commands_.emplace_back(command);
      return groups_.Execute(command) ? platform::dde::Reply::Positive()
                                      : platform::dde::Reply::Negative();
    };
    server_ = std::make_unique<platform::dde::Server>("progman", h);
    server_->Serve("PROGMAN", "PROGMAN");
    std::string error;
    EXPECT_TRUE(server_->Open(&error)) << error;
    // The thread starts last, when Open has returned and the members the handler uses exist, even
    // mutex_ and commands_, which are declared after thread_.
    thread_ = std::thread([this] { server_->Run(stop_); });
  }
  ~GroupServer() {
    // The thread uses this object's members, so it has to end before they are destroyed. A
    // std::thread still joinable at its destruction would also terminate the program.
    stop_ = true;
    thread_.join();
  }
  // Returns a copy taken under the lock, so the caller can compare it while the server thread goes
  // on running.
  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }

 private:
  progman::ProgramGroups groups_;
  std::unique_ptr<platform::dde::Server> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
};

// Each test starts with a full-length archive and the target directories set below c:\vandr, so a
// plain run has to make c:\vandr\morvek and, two levels deep, c:\vandr\data\backup. The failure
// tests spoil one of these conditions before calling Run.
class InstProc : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(world_.drive_c() / "vandr");
    archive_ = MadeUpBytes(kOldTotal);
    WriteFile("morvek.z", archive_);
    // These are globals that some tests overwrite; setting them anew each time keeps one test's
    // value out of the next.
    install::mordir = "c:\\vandr\\morvek";
    install::budir = "c:\\vandr\\data\\backup";
  }
  int Run() { return install::inst_proc(window_, kOldTable); }
  // The host path of an installed file. An empty name gives the directory itself, which the
  // counting checks use.
  fs::path Installed(const char* name) { return world_.drive_c() / "vandr" / "morvek" / name; }

  World world_;
  std::string archive_;
  FakeWindow window_;
};

TEST_F(InstProc, FreshInstallation) {
  GroupServer server;
  ASSERT_EQ(Run(), 1);
  EXPECT_TRUE(window_.boxes.empty());
  EXPECT_EQ(window_.cursor, 0);
  EXPECT_TRUE(fs::is_directory(world_.drive_c() / "vandr" / "data" / "backup"));
  EXPECT_EQ(ReadFile(Installed("morvek.exe")), archive_.substr(0, 157184));
  EXPECT_EQ(ReadFile(Installed("morvek.hlp")), archive_.substr(157184, 74995));
  EXPECT_EQ(ReadFile(Installed("licence.wri")), archive_.substr(232179, 5504));
  EXPECT_EQ(ReadFile(Installed("morvek.wri")), archive_.substr(237683, 6656));
  EXPECT_EQ(window_.lines, (std::vector<std::string>{
                               "251 Please wait while files are installed.",
                               "252 Creating c:\\vandr\\morvek\\morvek.exe...",
                               "252 Creating c:\\vandr\\morvek\\morvek.hlp...",
                               "252 Creating c:\\vandr\\morvek\\licence.wri...",
                               "252 Creating c:\\vandr\\morvek\\morvek.wri...",
                               "251 The system will now be reset.",
                               "252 Installation complete!",
                               "251 Creating program group and icons....",
                               "251 Successful installation.",
                           }));
  // Each item is replaced before it is added, so that a repeated installation gathers no
  // duplicates. On a first run there is nothing to replace, and the installation succeeds all the
  // same. The .wri files are opened through write, the program and the help file directly.
  EXPECT_EQ(server.commands(),
            (std::vector<std::string>{
                "[CreateGroup(\"Vellmark\")]",
                "[ShowGroup(\"Vellmark\", 1)]",
                "[ReplaceItem(\"Lord Morvek, the Velmoran\")]",
                "[AddItem(c:\\vandr\\morvek\\morvek.exe, \"Lord Morvek, the Velmoran\")]",
                "[ReplaceItem(\"Lord Morvek Readme\")]",
                "[AddItem(write c:\\vandr\\morvek\\morvek.wri, \"Lord Morvek Readme\")]",
                "[ReplaceItem(\"Lord Morvek Licence Agreement\")]",
                "[AddItem(write c:\\vandr\\morvek\\licence.wri, \"Lord Morvek Licence Agreement\")]",
                "[ReplaceItem(\"Lord Morvek Help\")]",
                "[AddItem(c:\\vandr\\morvek\\morvek.hlp, \"Lord Morvek Help\")]",
            }));
  std::string entry = ReadFile(world_.applications() / "progman-vellmark-lord-morvek-the-velmoran.desktop");
  EXPECT_NE(entry.find("Name=Lord Morvek, the Velmoran\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=" + Installed("morvek.exe").string() + "\n"), std::string::npos)
      << entry;
}

TEST_F(InstProc, SecondInstallationReplacesFilesAndItemsInPlace) {
  GroupServer server;
  ASSERT_EQ(Run(), 1);
  std::vector<fs::path> first;
  for (auto& e : fs::directory_iterator(world_.applications())) first.push_back(e.path());
  std::sort(first.begin(), first.end());
  ASSERT_EQ(first.size(), 4u);

  archive_ = MadeUpBytes(kOldTotal, 99);
  WriteFile("morvek.z", archive_);
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(ReadFile(Installed("morvek.wri")), archive_.substr(237683, 6656));
  std::vector<fs::path> second;
  for (auto& e : fs::directory_iterator(world_.applications())) second.push_back(e.path());
  std::sort(second.begin(), second.end());
  // Equal paths mean that the second run reused the four entries instead of leaving eight.
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::distance(fs::directory_iterator(Installed("")), fs::directory_iterator()), 4);
}

TEST_F(InstProc, DirectoryTwoLevelsBelowAMissingOneStops) {
  install::mordir = "c:\\new\\sub\\morvek";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(window_.boxes,
            std::vector<std::string>{"Procedure Halted: Warning!  Installation incomplete."});
  EXPECT_EQ(window_.cursor, 0);
  EXPECT_FALSE(fs::exists(world_.drive_c() / "new"));
}

TEST_F(InstProc, BackupDirectoryThatCannotBeMade) {
  // This failure gets a second line in the box, set off by \r. The absence of morvek.exe shows
  // that the directories are settled before the archive is unpacked.
  install::budir = "c:\\none\\such\\backup";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(window_.boxes, std::vector<std::string>{"Procedure Halted: Warning!  Installation "
                                                    "incomplete.\rUnable to create backup "
                                                    "directory!"});
  EXPECT_FALSE(fs::exists(Installed("morvek.exe")));
}

TEST_F(InstProc, BadArchivesStopCleanly) {
  struct Case {
    bool present;
    size_t size;
    const char* box;
  } cases[] = {
      {false, 0, "System Error: Unable to locate MORVEK.Z install file.  Installation halted."},
      {true, 1000, "Procedure Halted: Warning!  Installation incomplete.\rMORVEK.Z install file "
                   "is too short!"},
  };
  for (const Case& c : cases) {
    // SetUp wrote a full archive, and the fake window keeps its boxes between runs. Each case
    // therefore clears directory, archive and boxes first, or the second would still see the first
    // one's box.
    fs::remove_all(world_.drive_c() / "vandr" / "morvek");
    fs::remove("morvek.z");
    if (c.present) WriteFile("morvek.z", MadeUpBytes(c.size));
    window_.boxes.clear();
    EXPECT_EQ(Run(), 0) << c.box;
    EXPECT_EQ(window_.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(window_.cursor, 0);
    EXPECT_FALSE(fs::exists(Installed("morvek.exe")));
  }
}

TEST_F(InstProc, TargetThatCannotBeWrittenStops) {
  // A directory where the program should go: the finished copy cannot take its place.
  fs::create_directories(Installed("morvek.exe"));
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(window_.boxes,
            std::vector<std::string>{"Procedure Halted: Warning!  Installation incomplete.\r"
                                     "Unable to write c:\\vandr\\morvek\\morvek.exe!"});
  EXPECT_TRUE(fs::is_directory(Installed("morvek.exe")));
  // The one entry is the directory made above: the finished copy was removed again and the later
  // members were not written.
  EXPECT_EQ(std::distance(fs::directory_iterator(Installed("")), fs::directory_iterator()), 1);
}

TEST_F(InstProc, WithoutAProgramGroupServerStillSucceeds) {
  // No GroupServer is made here, so nothing answers the commands. Missing icons must not turn a
  // finished installation into a failure.
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(window_.lines.back(), "251 Successful installation.");
  EXPECT_TRUE(window_.boxes.empty());
  EXPECT_FALSE(fs::exists(world_.applications()));
}

}  // namespace
