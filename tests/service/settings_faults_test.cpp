// Settings that cannot work, through the built program: a Windows directory without
// MORVEK.INI, directory settings that are not set, and what --check-settings names.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "morvek/settings/settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"
#include "tests/support/temp_dir.h"

namespace morvek {
namespace {

namespace fs = std::filesystem;
using quarn_test::SimDir;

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

}  // namespace
}  // namespace morvek
