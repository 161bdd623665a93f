#include "platform/program_start.h"
#include "platform/view_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using platform::SplitCommandLine;
using platform::WinExec;
using List = std::vector<std::string>;

TEST(SplitCommandLine, BlanksAndQuotes) {
  struct Case {
    const char* line;
    List want;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"prog a  b", {"prog", "a", "b"}},
      {"\"c:\\my progs\\x.exe\" \"two words\" c:\\dir\\", {"c:\\my progs\\x.exe", "two words", "c:\\dir\\"}},
      {"a\"b c\"d \"\" e", {"ab cd", "", "e"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.want) << c.line;
}

// A started program tells the test through a FIFO what it received: its arguments, one
// per line, then its /proc stat line (to show it runs in a session of its own).
class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fifo_ = windir_ / "report.fifo";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    windir_.Write("WIN.INI", "[Drives]\nD=" + windir_.path() + "/d\n");
    WriteScript("d/My Progs/Echo Args.sh");
  }

  void WriteScript(const std::string& name) {
    windir_.Write(name, "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                        "cat /proc/$$/stat; } > \"" + fifo_ + "\"\n");
    chmod((windir_ / name).c_str(), 0755);
  }

  // What the program reported; empty when nothing arrived within ten seconds.
  List Report() {
    int fd = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    bool writer_seen = false;
    for (;;) {
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      char buffer[4096];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        writer_seen = true;
      } else if (n == 0 && writer_seen) {
        break;
      }
    }
    close(fd);
    List lines;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      lines.push_back(text.substr(pos, nl - pos));
      pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
  }

  morvek_test::TempWindir windir_;
  std::string fifo_;
};

TEST_F(ProgramStart, StartsProgramWithMappedArguments) {
  windir_.Write("drive_c/vandr/morvek.log", "log");
  // A host path joined with a backslash, as a host BUDir and a log name make it.
  const std::string host = (windir_ / "drive_c/vandr") + "\\MORVEK.LOG";
  uint16_t result = WinExec(
      "\"D:\\MY PROGS\\echo args.sh\" one \"two words\" c:\\vandr\\MORVEK.LOG q:\\unmapped " +
          host,
      platform::kSwShowNormal);
  EXPECT_GE(result, 32);
  List lines = Report();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two words");
  EXPECT_EQ(lines[2], windir_ / "drive_c/vandr/morvek.log");
  EXPECT_EQ(lines[3], "q:\\unmapped");
  EXPECT_EQ(lines[4], windir_ / "drive_c/vandr/morvek.log");
  // /proc/<pid>/stat: "pid (comm) state ppid pgrp session ...": detached, the program
  // is in another session and process group than ours.
  std::string stat = lines[5];
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string state, ppid, pgrp, session;
  rest >> state >> ppid >> pgrp >> session;
  EXPECT_NE(session, std::to_string(getsid(0)));
  EXPECT_NE(pgrp, std::to_string(getpgrp()));
}

TEST_F(ProgramStart, ErrorNumbers) {
  windir_.Write("d/plain.txt", "not a program\n");
  windir_.Write("d/noexec.sh", "#!/bin/sh\n");
  chmod((windir_ / "d/plain.txt").c_str(), 0755);  // executable, but no known format
  windir_.Write("d/emptydir/keep", "");
  struct Case {
    const char* line;
    uint16_t want;
  } cases[] = {
      {"d:\\missing.exe arg", 2},
      {"no-such-program-anywhere", 2},
      {"", 2},
      {"d:\\nodir\\prog.exe", 3},
      {"q:\\prog.exe", 3},
      {"d:\\noexec.sh", 5},
      {"d:\\emptydir", 5},
      {"d:\\plain.txt", 11},
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.line, platform::kSwShowNormal), c.want) << c.line;
}

TEST_F(ProgramStart, NotepadOpensTheConfiguredViewer) {
  windir_.Write("WIN.INI", "[Drives]\nD=" + windir_.path() + "/d\n[Programs]\nNotepad=\"" +
                               windir_.path() + "/d/My Progs/Echo Args.sh\" --view\n");
  windir_.Write("d/backup/morvek.log", "log");
  EXPECT_GE(WinExec("NOTEPAD.EXE d:\\backup\\morvek.log", platform::kSwShowNormal), 32);
  List lines = Report();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "--view");
  EXPECT_EQ(lines[1], windir_ / "d/backup/morvek.log");
}

// The viewer of View Log and DisplayLog: the configured one, else the desktop's handler,
// whose verdict decides between "started" and "no viewer". A page (View Report) goes to
// the desktop's handler whatever [Programs] Notepad says.
TEST_F(ProgramStart, StartViewerOutcomes) {
  using platform::ViewerFor;
  using platform::ViewerStart;
  windir_.Write("d/backup/morvek.log", "log");
  windir_.Write("handler/exit0/xdg-open", "#!/bin/sh\nexit 0\n");
  windir_.Write("handler/exit3/xdg-open", "#!/bin/sh\nexit 3\n");
  for (const char* dir : {"exit0", "exit3"})
    chmod((windir_ / ("handler/" + std::string(dir) + "/xdg-open")).c_str(), 0755);
  struct Case {
    ViewerFor kind;
    const char* notepad;  // WIN.INI [Programs] Notepad, "" for none
    const char* path_dir;  // PATH for the desktop's handler
    ViewerStart how;
    uint16_t error;
  } cases[] = {
      {ViewerFor::kText, "/no/such/viewer", "exit0", ViewerStart::kCannotStart, 3},
      {ViewerFor::kText, "", "exit0", ViewerStart::kStarted, 0},
      {ViewerFor::kText, "", "exit3", ViewerStart::kNoViewer, 0},
      {ViewerFor::kText, "", "none", ViewerStart::kCannotStart, 2},  // no xdg-open at all
      {ViewerFor::kPage, "/no/such/viewer", "exit0", ViewerStart::kStarted, 0},
      {ViewerFor::kPage, "/no/such/viewer", "exit3", ViewerStart::kNoViewer, 0},
      {ViewerFor::kPage, "/no/such/viewer", "none", ViewerStart::kCannotStart, 2},
  };
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == ViewerFor::kPage ? "page " : "text ") + c.notepad + " " +
                 c.path_dir);
    windir_.Write("WIN.INI", "[Drives]\nD=" + windir_.path() + "/d\n[Programs]\nNotepad=" +
                                 c.notepad + "\n");
    setenv("PATH", (windir_ / ("handler/" + std::string(c.path_dir))).c_str(), 1);
    platform::ViewerResult r = platform::StartViewer("d:\\backup\\morvek.log", c.kind);
    EXPECT_EQ(r.how, c.how);
    EXPECT_EQ(r.error, c.error);
  }
  setenv("PATH", saved.c_str(), 1);
}

// The desktop's answer is pending until the handler tells; a launch dropped before it did
// leaves no child of ours behind.
TEST_F(ProgramStart, APendingViewerCanBeAnsweredOrDropped) {
  windir_.Write("d/backup/morvek.log", "log");
  windir_.Write("handler/xdg-open", "#!/bin/sh\nexit 3\n");
  chmod((windir_ / "handler/xdg-open").c_str(), 0755);
  windir_.Write("WIN.INI", "[Drives]\nD=" + windir_.path() + "/d\n");
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (windir_ / "handler").c_str(), 1);
  platform::ViewerLaunch launch =
      platform::LaunchViewer("d:\\backup\\morvek.log", platform::ViewerFor::kText);
  ASSERT_TRUE(launch.pending);
  EXPECT_EQ(platform::ViewerAnswer(launch.answer_fd).how, platform::ViewerStart::kNoViewer);
  launch = platform::LaunchViewer("d:\\backup\\morvek.log", platform::ViewerFor::kText);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(launch.pending);
  close(launch.answer_fd);
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProgramStart, NoViewerGivesFileNotFound) {
  const char* old_path = getenv("PATH");
  std::string saved = old_path ? old_path : "";
  setenv("PATH", windir_.path().c_str(), 1);  // no xdg-open here
  EXPECT_EQ(WinExec("write d:\\readme.wri", platform::kSwShowNormal), 2);
  EXPECT_EQ(WinExec("NOTEPAD.EXE", platform::kSwShowNormal), 2);
  setenv("PATH", saved.c_str(), 1);
}

}  // namespace
