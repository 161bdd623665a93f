// The program-group server: its command language, the menu entries it keeps, and the
// progman program itself on a private bus.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "dde/dde_client.h"
#include "install/group_commands.h"
#include "install/progman_command.h"
#include "install/program_groups.h"
#include "install_fixture.h"
#include "tests/support/child_process.h"

namespace {

using namespace install_test;
using progman::Command;

TEST(ProgmanCommands, Parse) {
  std::vector<Command> c;
  ASSERT_TRUE(progman::ParseCommands("[CreateGroup(\"Vellmark\")]", &c));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].name, "CreateGroup");
  EXPECT_EQ(c[0].args, std::vector<std::string>{"Vellmark"});

  // Blanks around commands and arguments are dropped, while commas and parentheses inside quotes
  // belong to the argument. An unquoted argument may contain blanks, as "write c:\m\morvek.wri"
  // does. The vector is reused, so a size of 2 also shows that earlier results are replaced.
  ASSERT_TRUE(progman::ParseCommands(
      " [AddItem(write c:\\m\\morvek.wri , \"Readme, (new)\")] [ShowGroup(\"G\",1)]", &c));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].args, (std::vector<std::string>{"write c:\\m\\morvek.wri", "Readme, (new)"}));
  EXPECT_EQ(c[1].args, (std::vector<std::string>{"G", "1"}));

  ASSERT_TRUE(progman::ParseCommands("[ExitProgman]", &c));
  EXPECT_TRUE(c[0].args.empty());
  ASSERT_TRUE(progman::ParseCommands("[Reload()]", &c));
  EXPECT_TRUE(c[0].args.empty());

  for (const char* bad : {"", "CreateGroup(\"x\")", "[CreateGroup(\"x\")", "[CreateGroup(\"x)]",
                          "[CreateGroup(x]", "[(x)]", "[A(x)] junk", "[A(x\"y\")]",
                          "[A(\"x\" y)]"}) {
    EXPECT_FALSE(progman::ParseCommands(bad, &c)) << bad;
    // The vector is emptied on failure, even for "[A(x)] junk", whose first command is well
    // formed. A caller never sees half a list.
    EXPECT_TRUE(c.empty()) << bad;
  }
}

TEST(ProgmanExec, MapsPathsAndQuotes) {
  World world;
  fs::path program = world.drive_c() / "my dir" / "morvek.exe";
  WriteFile(program, "#!/bin/sh\n");
  // The execute permission decides here: morvek.exe is run directly, while morvek.hlp, written
  // without it, is handed to xdg-open.
  fs::permissions(program, fs::perms::owner_all);
  WriteFile(world.drive_c() / "m" / "morvek.hlp", "help");
  std::string c = world.drive_c().string();
  EXPECT_EQ(progman::ExecLine("\"c:\\my dir\\morvek.exe\""), "\"" + c + "/my dir/morvek.exe\"");
  EXPECT_EQ(progman::ExecLine("write c:\\m\\morvek.wri"), "xdg-open " + c + "/m/morvek.wri");
  EXPECT_EQ(progman::ExecLine("c:\\m\\morvek.hlp"), "xdg-open " + c + "/m/morvek.hlp");
  // In the Exec line of a desktop entry % starts a field code, so a literal one is doubled. $ is
  // reserved there, so that argument is quoted and the sign escaped.
  EXPECT_EQ(progman::ExecLine("/bin/echo 100% $HOME"), "/bin/echo 100%% \"\\$HOME\"");
}

TEST(ProgramGroups, TheInstallersCommands) {
  World world;
  fs::create_directories(world.drive_c() / "vandr" / "morvek");
  progman::ProgramGroups groups = progman::ProgramGroups::FromEnvironment();
  std::vector<std::string> commands = install::GroupCommands("c:\\vandr\\morvek");
  std::vector<bool> answers;
  for (const std::string& c : commands) answers.push_back(groups.Execute(c));
  // The ReplaceItems of items that do not exist yet fail; everything else works.
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true, false, true, false, true,
                                        false, true}));
  EXPECT_NE(ReadFile(groups.DirectoryFile("Vellmark")).find("Name=Vellmark\n"), std::string::npos);
  // The category is the group's name in lower case behind a fixed prefix. Menu and items must
  // carry the same one, or the items would not show up in the group.
  EXPECT_NE(ReadFile(groups.MenuFile("Vellmark")).find("<Category>X-Progman-vellmark</Category>"),
            std::string::npos);
  std::vector<std::string> files = groups.ItemFiles("Vellmark");
  ASSERT_EQ(files.size(), 4u);
  std::vector<std::string> titles;
  for (const std::string& f : files) {
    titles.push_back(progman::DesktopValue(f, "Name"));
    EXPECT_EQ(progman::DesktopValue(f, "Categories"), "X-Progman-vellmark;");
  }
  // This is not the order of adding: "Lord Morvek, the Velmoran" is added first and listed last.
  // The index 2 below relies on this order to reach the Readme.
  EXPECT_EQ(titles, (std::vector<std::string>{"Lord Morvek Help", "Lord Morvek Licence Agreement",
                                              "Lord Morvek Readme", "Lord Morvek, the Velmoran"}));
  EXPECT_EQ(progman::DesktopValue(files[2], "X-Progman-CommandLine"),
            "write c:\\vandr\\morvek\\morvek.wri");

  // A second run: every ReplaceItem now finds its item, and the items stay where they were.
  for (size_t i = 0; i < commands.size(); ++i) EXPECT_TRUE(groups.Execute(commands[i])) << i;
  // The same paths in the same order, so running the installer again leaves no duplicates.
  EXPECT_EQ(groups.ItemFiles("Vellmark"), files);
}

TEST(ProgramGroups, ReplacedItemsPlaceGoesToTheNextItem) {
  World world;
  progman::ProgramGroups groups = progman::ProgramGroups::FromEnvironment();
  ASSERT_TRUE(groups.Execute("[CreateGroup(\"G\")][AddItem(/bin/true, \"Old\")]"));
  std::vector<std::string> files = groups.ItemFiles("G");
  ASSERT_EQ(files.size(), 1u);
  // ReplaceItem removes "Old" and remembers its place, and the next AddItem takes over that file.
  // The path stays the same while name and command change.
  ASSERT_TRUE(groups.Execute("[ReplaceItem(\"Old\")][AddItem(/bin/false, \"New\")]"));
  EXPECT_EQ(groups.ItemFiles("G"), files);
  EXPECT_EQ(progman::DesktopValue(files[0], "Name"), "New");
  EXPECT_EQ(progman::DesktopValue(files[0], "Exec"), "/bin/false");
}

TEST(ProgramGroups, Refusals) {
  World world;
  progman::ProgramGroups groups = progman::ProgramGroups::FromEnvironment();
  EXPECT_FALSE(groups.Execute("[AddItem(/bin/true, \"No group yet\")]"));
  EXPECT_FALSE(groups.Execute("[ShowGroup(\"Missing\", 1)]"));
  EXPECT_FALSE(groups.Execute("[DeleteGroup(\"G\")]"));
  EXPECT_FALSE(groups.Execute("[ExitProgman(1)]"));
  EXPECT_FALSE(groups.Execute("not a command"));
  // Commands after a failing one are not carried out.
  EXPECT_FALSE(groups.Execute("[Bogus()][CreateGroup(\"G\")]"));
  EXPECT_FALSE(fs::exists(groups.DirectoryFile("G")));
  // World creates the data directory but not applications, so its absence shows that none of the
  // refused commands wrote an entry.
  EXPECT_FALSE(fs::exists(world.applications()));
}

// The progman program on the test's own bus, with a journal.
TEST(ProgmanProgram, ServesAndJournals) {
  World world;
  fs::path journal = world.root() / "journal";
  morvek::ChildProcess progman({PROGMAN, "--journal", journal.string()}, 1);
  ASSERT_TRUE(progman.WaitForLine("progman: serving PROGMAN/PROGMAN on ")) << progman.output();

  {
    // The inner block ends the conversation before progman is told to stop.
    dde_client client(1, "PROGMAN", "PROGMAN");
    ASSERT_NE(client.dde_server, 0);
    EXPECT_EQ(client.execute("[CreateGroup(\"Vellmark\")]", 5), 1);
    // The result 1 says only that an answer came. Whether the command was accepted shows in the
    // journal, as ACK+ or ACK-.
    EXPECT_EQ(client.execute("[Nonsense]", 5), 1);  // refused, answered all the same
    EXPECT_FALSE(client.data("Groups", 1, 5));      // no data items
  }
  progman.Signal(SIGTERM);
  int status = progman.Finish();
  // WIFEXITED is false for a process killed by a signal, so progman has to handle SIGTERM and exit
  // by itself with 0. Only then can it also remove its socket, which is checked last.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(journal), "EXECUTE [CreateGroup(\"Vellmark\")] ACK+\n"
                               "EXECUTE [Nonsense] ACK-\n");
  EXPECT_FALSE(fs::exists(world.root() / "dde" / "progman.sock"));
}

}  // namespace
