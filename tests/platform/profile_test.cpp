/*
 * Checks reading and writing of INI files by section and key, with the file name looked up in the
 * Windows directory. Reads must cope with untidy files, and writes must change one value while
 * every other byte stays. Failed writes must leave the old file whole and nothing beside it, and
 * writers in separate processes must not undo each other's keys. Several tests change environment
 * variables, limits or signal handling, which belong to the whole process, so the order of setting
 * and restoring matters.
 */
#include "platform/profile.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

// CRLF line ends, comments, a line without '=', duplicate keys and sections, blanks
// around names and values, non-ASCII bytes, a long value and no final newline.
const std::string kMessy =
    "; written by hand\r\n"
    "stray=before any section\r\n"
    "[Events]\r\n"
    "PurgLog = Yes\r\n"
    "purglogage=12345\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "PurgLog=No\r\n"
    "Name=Caf\xc3\xa9 \xff\r\n"
    "Long=" + std::string(600, 'x') + "\r\n"
    "\r\n"
    "[ SYSTEM ]\r\n"
    "QRDDir=c:\\vandr\\data\r\n"
    "[EVENTS]\r\n"
    "RunProg=Yes\r\n"
    "[LAST]\r\n"
    "Tail=end";

// Section and key names ignore case and surrounding blanks, so "system" finds "[ SYSTEM ]". Only
// the first section of a name is searched, and a line without '=' is no key.
TEST(Profile, ReadsMessyFile) {
  morvek_test::TempWindir windir;
  windir.Write("TEST.INI", kMessy);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    // Counts the terminating null, as a C buffer size does: room 4 turns 12345 into 123. Room 1
    // leaves space for no characters, and room 0 must give an empty string too.
    int room;
    std::string want;
  } cases[] = {
      {"EVENTS", "purglog", "d", 99, "Yes"},        // case, blanks, first duplicate wins
      {"events", "PurgLogAge", "d", 4, "123"},      // cut to room - 1
      {"EVENTS", "Empty", "d", 99, ""},             // present and empty: not the default
      {"EVENTS", "RunProg", "d", 99, "d"},          // only in the second [EVENTS]
      {"EVENTS", "no equals sign here", "d", 99, "d"},
      {"EVENTS", "Name", "d", 99, "Caf\xc3\xa9 \xff"},
      {"EVENTS", "Long", "d", 1000, std::string(600, 'x')},
      {"EVENTS", "Long", "d", 255, std::string(254, 'x')},
      {"system", "qrddir", "d", 254, "c:\\vandr\\data"},
      {"LAST", "Tail", "d", 99, "end"},             // last line without a line end
      {"", "stray", "d", 99, "d"},                  // lines before any section belong nowhere
      {"EVENTS", "Missing", "abcdef", 3, "ab"},     // the default is cut too
      {"EVENTS", "PurgLog", "d", 1, ""},
      {"EVENTS", "PurgLog", "d", 0, ""},
      {"NOSECTION", "PurgLog", "dflt", 99, "dflt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, c.room, "TEST.INI"), c.want)
        << c.section << "/" << c.key << " room " << c.room;
  }
  // A missing file is no error for a reader; it gives the default.
  EXPECT_EQ(GetPrivateProfileString("EVENTS", "PurgLog", "none", 99, "MISSING.INI"), "none");
}

TEST(Profile, FileNameFoundWithoutRegardToCase) {
  morvek_test::TempWindir windir;
  windir.Write("morvek.ini", "[A]\nk=v\n");
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", 9, "MORVEK.INI"), "v");
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "w", "MORVEK.INI"));
  // The write must go to the file found under its existing name. A second file in the asked-for
  // case would leave two candidates for later lookups.
  EXPECT_EQ(windir.Read("morvek.ini"), "[A]\nk=w\n");
  EXPECT_FALSE(std::filesystem::exists(windir / "MORVEK.INI"));
}

// The file is compared byte by byte. For example "PurgLog = Yes" becomes "PurgLog = No": the key's
// spelling and the blanks around '=' stay, although the caller wrote PURGLOG, and the later
// duplicate is untouched. Added lines take the line end the file already uses.
TEST(Profile, WriteChangesOnlyItsKey) {
  morvek_test::TempWindir windir;
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    std::string before;
    std::string after;
  } cases[] = {
      {"replace keeps the text around the value", "events", "PURGLOG", "No",
       "; c\r\n[EVENTS]\r\nPurgLog = Yes\r\nPurgLog=Yes\r\n[X]\r\nPurgLog=Yes",
       "; c\r\n[EVENTS]\r\nPurgLog = No\r\nPurgLog=Yes\r\n[X]\r\nPurgLog=Yes"},
      {"new key goes after the section's last key, CRLF kept", "EVENTS", "New", "1",
       "[EVENTS]\r\na=1\r\n; note\r\nb=2\r\n\r\n[X]\r\n",
       "[EVENTS]\r\na=1\r\n; note\r\nb=2\r\nNew=1\r\n\r\n[X]\r\n"},
      {"new key into the first of duplicate sections", "S", "k", "v",
       "[S]\n[s]\nk=old\n", "[S]\nk=v\n[s]\nk=old\n"},
      {"new key after a last line without line end", "S", "k", "v",
       "[S]\na=1", "[S]\na=1\nk=v\n"},
      {"new section after a blank line", "NEW", "k", "v",
       "[S]\na=1", "[S]\na=1\n\n[NEW]\nk=v\n"},
      {"empty value and non-ASCII bytes", "S", "a", "\xe9t\xe9",
       "[S]\na=1\n", "[S]\na=\xe9t\xe9\n"},
  };
  for (const Case& c : cases) {
    windir.Write("T.INI", c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "T.INI")) << c.what;
    EXPECT_EQ(windir.Read("T.INI"), c.after) << c.what;
  }
}

TEST(Profile, FirstWriteCreatesDirectoryAndFile) {
  morvek_test::TempWindir base;
  // None of these three levels exists yet, so the write has to make the whole chain.
  std::string windir = base / "deep/er/windows";
  setenv("WINDIR", windir.c_str(), 1);
  ASSERT_TRUE(WritePrivateProfileString("EVENTS", "PurgLog", "Yes", "MORVEK.INI"));
  // A new file gets plain newlines and no blank line before its first section.
  EXPECT_EQ(base.Read("deep/er/windows/MORVEK.INI"), "[EVENTS]\nPurgLog=Yes\n");
  EXPECT_EQ(GetPrivateProfileString("events", "purglog", "No", 3, "MORVEK.INI"), "Ye");
}

// After a refused or failed write the old file is whole and no temporary file is left.
TEST(Profile, FailedWriteLeavesOldFileWhole) {
  morvek_test::TempWindir windir;
  const std::string old_text = "[S]\nk=old\n";
  windir.Write("RO.INI", old_text);
  // Replacing a file by rename needs write permission on the directory only, so the file's own
  // mode would not stop it. The write has to refuse by itself.
  chmod((windir / "RO.INI").c_str(), 0444);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", "RO.INI"));
  EXPECT_EQ(windir.Read("RO.INI"), old_text);

  windir.Write("OK.INI", old_text);
  // Each of these four would break the file's structure: a newline starts another line, '=' in a
  // key blurs where the name ends, ']' closes the section header early, and an empty section name
  // has no header to belong to.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "two\nlines", "OK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("S", "k=", "v", "OK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("S]", "k", "v", "OK.INI"));
  EXPECT_FALSE(WritePrivateProfileString("", "k", "v", "OK.INI"));
  EXPECT_EQ(windir.Read("OK.INI"), old_text);

  // The Windows directory cannot be created: a plain file stands in its way.
  windir.Write("blocker", "x");
  // The parent of this directory is a plain file, so creating the directory fails.
  setenv("WINDIR", (windir / "blocker/windows").c_str(), 1);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "MORVEK.INI"));
  setenv("WINDIR", windir.path().c_str(), 1);

  // The three files written above are the only ones allowed, so a leftover temporary or lock file
  // fails the test.
  for (const auto& e : std::filesystem::directory_iterator(windir.path())) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "RO.INI" || name == "OK.INI" || name == "blocker") << name;
  }
}

// A full disk, shown with a file size limit: writing the temporary file fails, the
// write reports it, and the old file stays whole.
TEST(Profile, FullDiskLeavesOldFileWhole) {
  morvek_test::TempWindir windir;
  const std::string old_text = "[S]\nk=old\n";
  windir.Write("S.INI", old_text);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // The old text is 10 bytes and fits in 64, while the new text would be 507 and does not. Only
  // the soft limit is lowered, because a process without privileges may raise it again up to the
  // hard limit.
  small.rlim_cur = 64;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write return an error that the code can report.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool written = WritePrivateProfileString("S", "k", std::string(500, 'v'), "S.INI");
  // The limit and the handler go back before any check runs, since the test program's own output
  // may go to a file under the same limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(windir.Read("S.INI"), old_text);
  // Counts the directory's entries; S.INI must be the only one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(windir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Two programs writing different keys of one file at once lose none of them.
TEST(Profile, ConcurrentWritersKeepEachOthersKeys) {
  // Each write reads the file, changes it and stores it again. If two writers overlapped, the
  // later one would put back text read before the other's change and drop that key. Three writers
  // with 20 keys each must leave all 60.
  morvek_test::TempWindir windir;
  constexpr int kWriters = 3;
  constexpr int kKeys = 20;
  pid_t pids[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    // Each child inherits WINDIR, so all of them work on the same SHARED.INI; the writer number in
    // the key keeps their keys apart.
    pids[w] = fork();
    if (pids[w] == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
        // The call stands before "&& ok", so the remaining keys are still written after a failure.
        ok = WritePrivateProfileString("S", key, "v", "SHARED.INI") && ok;
      }
      // Ends the child here, so it neither forks writers of its own nor runs the checks below.
      // Unlike exit, it skips exit handlers and does not flush output buffers copied from the
      // parent.
      _exit(ok ? 0 : 1);
    }
  }
  // All writers must have ended before the keys are read. A child killed by a signal counts as a
  // failure too.
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "k" + std::to_string(w) + "_" + std::to_string(k);
      // The default "lost" fits in the room of 9, so a missing key shows plainly in the failure
      // message.
      EXPECT_EQ(GetPrivateProfileString("S", key, "lost", 9, "SHARED.INI"), "v") << key;
    }
  }
}

// WINDIR comes first, then XDG_CONFIG_HOME, then .config under HOME. The variables are removed in
// that order so that each fallback shows.
TEST(Profile, WindowsDirectoryDefault) {
  morvek_test::TempWindir windir;
  unsetenv("WINDIR");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(platform::WindowsDirectory(), "/cfg/vandrel");
  unsetenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  // HOME may be unset where the tests run, and a std::string cannot be built from a null pointer.
  if (home) {
    EXPECT_EQ(platform::WindowsDirectory(), std::string(home) + "/.config/vandrel");
  }
  setenv("WINDIR", windir.path().c_str(), 1);
  EXPECT_EQ(platform::WindowsDirectory(), windir.path());
}

}  // namespace
