// Settings that cannot work, through the built program: a Windows directory without
// MORVEK.INI, directory settings that are not set, and what --check-settings names.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "morvek/settings/settings.h"
#include "platform/profile.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"
#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

namespace fs = std::filesystem;
using quarn_test::SimDir;
using quarn_test::SimProcess;

// The entries of a directory, by name.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the program in another current directory, which it inherits.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) : saved_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST(SettingsFaultsTest, NoSettingsFileIsRefusedAndNothingIsMade) {
  morvek_test::TempDir temp;
  const std::string typo = temp / "typo";
  {
    morvek_test::ScopedEnv windir("WINDIR", typo);
    for (const auto& args : {std::vector<std::string>{"-E", "--headless"},
                             {"--headless"},
                             {"--headless", "--backup"},
                             {"--preview"}}) {
      MorvekProcess morvek(args);
      EXPECT_EQ(morvek.Wait(), 1) << args[0];
      EXPECT_EQ(morvek.Output(), "morvek: there is no MORVEK.INI in " + typo +
                                     " (the Windows directory, from $WINDIR): nothing is "
                                     "done; set WINDIR to the directory that holds it, or "
                                     "make it with morvek-install\n");
    }
  }
  EXPECT_FALSE(fs::exists(typo));
  // Without $WINDIR the default directory is named as the default.
  morvek_test::ScopedEnv windir("WINDIR", "");
  morvek_test::ScopedEnv config("XDG_CONFIG_HOME", temp.path());
  MorvekProcess morvek({"-E", "--headless"});
  EXPECT_EQ(morvek.Wait(), 1);
  EXPECT_NE(morvek.Output().find("no MORVEK.INI in " + temp.path() +
                                 "/vandrel (the Windows directory, the default: $WINDIR is "
                                 "not set)"),
            std::string::npos)
      << morvek.Output();
  EXPECT_FALSE(fs::exists(temp / "vandrel"));
}

// "none" (the default) is not set: a current directory that holds none/ gets nothing.
TEST(SettingsFaultsTest, UnsetDirectoriesAreNeverTheCurrentDirectory) {
  SimDir dir;
  dir.Generate(5, 5, 5);
  morvek_test::TempDir cwd;
  fs::create_directories(cwd / "none");
  fs::copy(dir.data(), cwd / "none", fs::copy_options::recursive);
  const std::vector<std::string> before = Entries(cwd / "none");
  ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
  for (const char* setting : {"none", "NONE"}) {
    SCOPED_TRACE(setting);
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, setting));
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, setting));
    InDirectory in(cwd.path());
    MorvekProcess backup({"--headless", "--backup"});
    EXPECT_EQ(backup.Wait(), 1);
    EXPECT_NE(backup.Output().find("no backup made, no backup directory: SYSTEM BUDir (not "
                                   "set: Configure > System Event > Backup sets it)"),
              std::string::npos)
        << backup.Output();
    MorvekProcess verify({"--headless", "--verify"});
    EXPECT_EQ(verify.Wait(), 1);
    EXPECT_NE(verify.Output().find("morvek: no backup directory: SYSTEM BUDir (not set: "
                                   "Configure > System Event > Backup sets it)\n"),
              std::string::npos)
        << verify.Output();
  }
  // QRDDir set, BUDir not: the database files are found, still nothing is written.
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, dir.data()));
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, ""));
  {
    InDirectory in(cwd.path());
    MorvekProcess backup({"--headless", "--backup"});
    EXPECT_EQ(backup.Wait(), 1) << backup.Output();
  }
  EXPECT_EQ(Entries(cwd / "none"), before);
  EXPECT_EQ(Entries(cwd.path()), std::vector<std::string>{"none"});
}

// A stored event time that is not a time of day is said once and schedules nothing; one
// that the scheduler reads as a time ("2:5") is taken as before.
TEST(SettingsFaultsTest, AnEventTimeThatIsNoTimeOfDayIsSaidOnce) {
  SimDir dir;
  const std::string said =
      "morvek: SCHEDULER Time=25:99 is not a time of day (0:00 to 23:59): no event is "
      "scheduled; Configure > Scheduler sets it\n";
  {
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "25:99"));
    MorvekProcess morvek({"--headless"}, kBeforeTwo);
    ASSERT_TRUE(morvek.WaitForLines("<no event scheduled>", 1)) << morvek.Output();
    EXPECT_EQ(morvek.Wait(SIGTERM), 0);
    const std::string out = morvek.Output();
    ASSERT_NE(out.find(said), std::string::npos) << out;
    EXPECT_EQ(out.find(said), out.rfind(said)) << out;
  }
  ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "2:5"));
  MorvekProcess morvek({"--headless"}, kBeforeTwo);
  ASSERT_TRUE(morvek.WaitForLines("morvek: system event at 02:05:00", 1)) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 0);
  EXPECT_EQ(morvek.Output().find("not a time of day"), std::string::npos);
}

// A server that does not answer: the box keeps its words, the console's line and the log
// say which service was asked in which rendezvous directory, and how that was chosen.
TEST(SettingsFaultsTest, AnUnreachableServerIsNamedWhereItWasLookedFor) {
  SimDir dir;
  const std::string backup = dir.root() + "/backup";
  fs::create_directories(backup);
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, backup));
  ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
  {
    MorvekProcess morvek({"-E", "--headless"});
    EXPECT_EQ(morvek.Wait(), 2);
    const std::string where =
        "service QUARN in the rendezvous directory " + dir.root() + "/dde (from $DDE_DIR)";
    EXPECT_NE(morvek.Output().find("morvek: [System Error] Unable to contact The Quarn\n"
                                   "morvek: no server answered " +
                                   where + ": is The Quarn running, with the same DDE_DIR?\n"),
              std::string::npos)
        << morvek.Output();
    EXPECT_NE(morvek_test::ReadFile(backup + "/morvek.log").find("  No server answered " + where),
              std::string::npos);
  }
  morvek_test::ScopedEnv dde("DDE_DIR", "");
  morvek_test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.root());
  MorvekProcess morvek({"-E", "--headless"});
  EXPECT_EQ(morvek.Wait(), 2);
  EXPECT_NE(morvek.Output().find("in the rendezvous directory " + dir.root() +
                                 "/dde (the default: $DDE_DIR is not set)"),
            std::string::npos)
      << morvek.Output();
}

// The demo's settings on the sample board, whose two libraries on a removable A: and an
// unmapped Q: the file events pass over (on purpose).
class CheckSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Generate(20, 60, 40);
    backup = dir.root() + "/backup";
    fs::create_directories(backup);
    std::ofstream(dir.root() + "/win/MORVEK.INI")
        << "[SYSTEM]\nQRDDir=" << dir.data() << "\nBUDir=" << backup
        << "\n[SCHEDULER]\nTime=3:00\n[LOGGING]\nLogEvent=Yes\nLogEntries=Verbose\n"
           "[EVENTS]\nBuQRDs=Yes\nPurgLog=Yes\nPurgLogAge=300\nPurgNoCall=Yes\n"
           "PurgAWOL=365\nPurgAllMssg=Yes\nPurgAllMssgAge=2000\n";
  }
  // The lines on standard output and the status.
  int Check(std::string* lines, std::vector<std::string> env = {}) {
    const std::string out = dir.root() + "/check.out";
    MorvekProcess morvek({"--check-settings"}, "", ChildOptions{std::move(env), out});
    const int status = morvek.Wait();
    *lines = morvek_test::ReadFile(out);
    stderr_text = morvek.Output();
    return status;
  }
  SimDir dir;
  std::string backup, stderr_text;
};

TEST_F(CheckSettingsTest, TheDemosSettingsAndEachFaultNamed) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  std::string lines;
  EXPECT_EQ(Check(&lines), 0) << lines;
  EXPECT_EQ(lines, "");
  EXPECT_NE(stderr_text.find("MORVEK.INI: no problem found\n"), std::string::npos);

  ASSERT_TRUE(WriteSetting(section::EVENTS, "PurgeNoCall", "Yes"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAllMssgAge, "thirty"));
  ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "25:99"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::LoseOldFileRefs, "Yes"));
  EXPECT_EQ(Check(&lines), 1);
  EXPECT_EQ(lines,
            "MORVEK.INI line 16: [EVENTS] PurgAllMssgAge=thirty is no number: the run reads 0\n"
            "MORVEK.INI line 17: [EVENTS] PurgeNoCall is no key Morvek reads (did you mean "
            "PurgNoCall?): it is ignored\n"
            "SCHEDULER Time=25:99 is not a time of day (0:00 to 23:59): no event is scheduled; "
            "Configure > Scheduler sets it\n"
            "Library A:\\ARCHIVE is on A:, a removable drive (WIN.INI [DriveTypes]): its files "
            "are not purged.\n"
            "Library Q:\\OFFLINE is on Q:, which WIN.INI [Drives] does not map: its files are "
            "not purged.\n");
  EXPECT_NE(stderr_text.find("MORVEK.INI: 5 problems found\n"), std::string::npos);

  // The drive map: a relative directory maps nothing, a type that is none of the four.
  ASSERT_TRUE(platform::WritePrivateProfileString("Drives", "E", "srv/files", "WIN.INI"));
  ASSERT_TRUE(platform::WritePrivateProfileString("DriveTypes", "E", "ssd", "WIN.INI"));
  EXPECT_EQ(Check(&lines), 1);
  EXPECT_NE(lines.find("] E=srv/files is no absolute host directory: the drive is not mapped\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("[DriveTypes] E=ssd is none of removable, fixed, remote, none"),
            std::string::npos)
      << lines;

  // Another rendezvous directory: no server there, and no library can be asked for; that
  // is said in one line where the libraries' lines were, and only while a file event is on.
  const std::string elsewhere = dir.root() + "/elsewhere";
  fs::create_directories(elsewhere);
  const std::string not_checked =
      "the drives of the file libraries could not be checked: no server answers to name them\n";
  EXPECT_EQ(Check(&lines, {"DDE_DIR=" + elsewhere}), 1);
  EXPECT_NE(lines.find("no server answers service QUARN in the rendezvous directory " + elsewhere +
                       " (from $DDE_DIR)\n" + not_checked),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("Library"), std::string::npos) << lines;
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, "D:\\DATA"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::LoseOldFileRefs, "No"));
  EXPECT_EQ(Check(&lines, {"DDE_DIR=" + elsewhere}), 1);
  EXPECT_NE(lines.find("[SYSTEM] QRDDir=D:\\DATA does not exist"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" (from $DDE_DIR)\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find(not_checked), std::string::npos) << lines;
}

// The service says the same once at its start, the event time left to the scheduler.
TEST_F(CheckSettingsTest, TheServiceSaysTheFaultsOnceAtItsStart) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, "PurgeNoCall", "Yes"));
  MorvekProcess morvek({"--headless"}, kBeforeTwo);
  ASSERT_TRUE(morvek.WaitForLines("system event at 03:00:00", 1)) << morvek.Output();
  EXPECT_EQ(morvek.Wait(SIGTERM), 0);
  const std::string out = morvek.Output();
  const std::string said = "morvek: MORVEK.INI line 17: [EVENTS] PurgeNoCall is no key";
  EXPECT_NE(out.find(said), std::string::npos) << out;
  EXPECT_EQ(out.find(said), out.rfind(said)) << out;
  EXPECT_NE(out.find("(from $DDE_DIR) does not exist: no server runs there\n"), std::string::npos)
      << out;
}

}  // namespace
}  // namespace morvek
