// The sample data: the same seed gives the same bases, and the data is consistent with
// itself, with the disk and with the settings files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/ascii.h"
#include "platform/dos_path.h"
#include "platform/profile.h"
#include "platform/version.h"
#include "quarn-sim/bbs_data.h"
#include "quarn-sim/grow.h"
#include "quarn-sim/le.h"
#include "quarn-sim/records.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace quarn;
using quarn_test::SimDir;

using morvek_test::ReadFile;

TEST(Generator, SameSeedSameData) {
  SimDir a, b;
  a.Generate(80, 300, 120, 9);
  b.Generate(80, 300, 120, 9);
  for (Table t : kAllTables) {
    const char* name = InfoOf(t).file_name;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not two binary
    // images.
    EXPECT_TRUE(ReadFile(a.data() + "/" + name) == ReadFile(b.data() + "/" + name)) << name;
  }
  SimDir c;
  c.Generate(80, 300, 120, 10);
  // Another seed has to change at least the user base, which shows that the seed is really used.
  EXPECT_FALSE(ReadFile(a.data() + "/user.qrd") == ReadFile(c.data() + "/user.qrd"));
}

// Calendar time past 2038 must not wrap: the newest activity of the sample lies just
// before the moment it was made around.
TEST(Generator, AroundAMomentAfter2038) {
  // The value is above 2147483647, the largest signed 32-bit number, so seconds kept in such a
  // type would wrap.
  constexpr int64_t k2100 = 4102444800;  // 1 January 2100
  SimDir sim;
  sim.Generate(50, 0, 0, 1, k2100);
  BbsData data;
  std::string error, warnings;
  ASSERT_TRUE(data.Open(sim.data(), false, &error, &warnings)) << error;
  uint32_t now = morvek::ServerTime(k2100), newest = 0;
  for (const Page& p : data.base(Table::kUser).pages())
    for (const std::string& b : p.records) newest = std::max(newest, Get32(b, user::kActivityDate1));
  // The two bounds form a window: the newest activity may equal now but not pass it, and must be
  // less than 400 days old.
  EXPECT_LE(newest, now);
  EXPECT_GT(newest, now - 400 * kMinutesPerDay);
}

TEST(Generator, ConsistentBbs) {
  SimDir sim;
  sim.Generate(300, 2000, 800);
  BbsData data;
  std::string error, warnings;
  ASSERT_TRUE(data.Open(sim.data(), false, &error, &warnings)) << error;
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(data.bbs_name(), "Vandrel Sample BBS");
  EXPECT_EQ(data.base(Table::kUser).count(), 300u);
  EXPECT_EQ(data.base(Table::kMessage).count(), 2000u);
  EXPECT_EQ(data.base(Table::kFile).count(), 800u);
  // More than three pages makes sure the user base spans several pages, so the loops below cross
  // page boundaries.
  EXPECT_GT(data.base(Table::kUser).pages().size(), 3u);

  // Settings files of the server and of the BBS.
  EXPECT_EQ(platform::GetPrivateProfileString("Quarn", "Data", "", 255, "QUARN.INI"),
            std::filesystem::canonical(sim.data()).string());
  // A missing key would give the empty default, so any other answer has to come from the settings
  // file.
  EXPECT_NE(platform::GetPrivateProfileString("User Defaults", "BBS", "", 255, "VANDREL.INI"), "");

  // Every kind of user.
  uint32_t now = morvek::ServerTime(SimDir::kNow);
  // Each user is counted twice, once by expiration and once by last activity, so the counts add up
  // to 600 for 300 users. The same pass fills users, which the message loop needs to tell deleted
  // senders from those on record.
  std::map<std::string, int> kinds;
  std::set<uint32_t> users;
  for (const Page& p : data.base(Table::kUser).pages()) {
    for (const std::string& b : p.records) {
      users.insert(RecordId(b));
      uint32_t e = Get32(b, user::kExpiration);
      // kNoExpiry is tested before the comparison with now, so a user without an expiry is never
      // taken for expired or member. An expiry equal to now still counts as member.
      kinds[e == kNoExpiry ? "none" : e < now ? "expired" : "member"]++;
      kinds[Get32(b, user::kActivityDate1) < now - 400 * kMinutesPerDay ? "old" : "recent"]++;
    }
  }
  // Indexing the map with a kind that never occurred creates a 0, which then fails the check as it
  // should.
  for (const char* k : {"none", "expired", "member", "old", "recent"}) EXPECT_GT(kinds[k], 10) << k;

  // Messages from users on record, from deleted users and from nobody; every subject
  // known.
  int on_record = 0, deleted = 0, nobody = 0;
  for (const Page& p : data.base(Table::kMessage).pages()) {
    for (const std::string& b : p.records) {
      // kNoUser is singled out first, since it would otherwise count as deleted: no lookup in
      // users is made for it. Any other id missing from users belongs to a deleted sender.
      uint32_t from = Get32(b, message::kFromUser);
      (from == kNoUser ? nobody : users.count(from) ? on_record : deleted)++;
      EXPECT_NE(data.base(Table::kSubject).Find(Get32(b, message::kSubject)), nullptr);
    }
  }
  EXPECT_GT(nobody, 50);
  EXPECT_GT(deleted, 50);
  EXPECT_GT(on_record, 1000);

  // Libraries by drive type, and files on disk as their records say.
  std::map<platform::DriveType, int> drives;
  int present = 0, missing = 0, hidden = 0;
  for (const Page& p : data.base(Table::kFile).pages()) {
    for (const std::string& b : p.records) {
      FileRecord f;
      ASSERT_TRUE(Decode(b, &f));
      LibraryRecord l;
      ASSERT_TRUE(Decode(*data.base(Table::kLibrary).Find(f.library_id), &l));
      // GetDriveType takes a zero-based drive number, so a path on d: or D: gives 'D' - 'A' = 3.
      // The count goes up once per file record, not once per library.
      drives[platform::GetDriveType(platform::AsciiUpper(l.path[0]) - 'A')]++;
      std::string dir = l.path.back() == '\\' ? l.path.substr(0, l.path.size() - 1) : l.path;
      bool exists = platform::PathExists(dir + "\\" + f.name);
      (exists ? present : missing)++;
      // Files whose names start with a dot must all be on disk; only other names may count as
      // missing.
      if (f.name[0] == '.') {
        ++hidden;
        EXPECT_TRUE(exists) << f.name;
      }
    }
  }
  EXPECT_GT(drives[platform::DriveType::kFixed], 100);
  EXPECT_GT(drives[platform::DriveType::kRemote], 50);
  EXPECT_GT(drives[platform::DriveType::kRemovable], 20);
  EXPECT_GT(drives[platform::DriveType::kNone], 0);
  // present and missing add up to the 800 file records, so these floors ask for a clear majority
  // on disk and still a fair number of gaps.
  EXPECT_GT(present, 500);
  EXPECT_GT(missing, 40);
  EXPECT_GT(hidden, 10);
}

TEST(Generator, RefusesADirectoryThatHoldsABbs) {
  SimDir sim;
  sim.Generate(5, 5, 5);
  GenerateOptions o;
  o.dir = sim.data();
  std::string summary, error;
  // The options name only the directory, so the refusal is checked with everything else at its
  // default.
  EXPECT_FALSE(Generate(o, &summary, &error));
  EXPECT_NE(error.find("already holds a BBS (system.qrd)"), std::string::npos);
}

// The program's own answers: --help and --version on standard output with status 0, an
// unknown mode a usage fault.
TEST(QuarnSimProgram, HelpVersionAndUnknownMode) {
  const struct {
    const char* mode;
    int status;
    std::string first_line;  // of standard output
  } cases[] = {{"--help", 0, "usage: quarn-sim --data DIR [--journal FILE] [--name SOCKET] [--delay-ms N]"},
               {"-h", 0, "usage: quarn-sim --data DIR [--journal FILE] [--name SOCKET] [--delay-ms N]"},
               {"--version", 0, std::string("quarn-sim ") + platform::ProgramVersion()},
               {"--bogus", 64, ""}};
  for (const auto& c : cases) {
    morvek::ChildProcess child({QUARN_SIM, c.mode}, 1);
    ASSERT_TRUE(child.started()) << c.mode;
    const int status = child.Finish();
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.mode;
    // Only the first line is compared. Without a newline find gives npos and substr returns the
    // whole output, so the empty string for --bogus demands that nothing at all reached standard
    // output.
    EXPECT_EQ(child.output().substr(0, child.output().find('\n')), c.first_line) << c.mode;
  }
}

// --generate keeps the keys the Windows directory's settings files have and says so;
// --force writes them.
TEST(QuarnSimProgram, GenerateKeepsTheSysopsKeysUnlessForced) {
  SimDir sim;
  // D is set before the generator runs, so it is the key in conflict; N is left unset and should
  // simply be written.
  ASSERT_TRUE(platform::WritePrivateProfileString("Drives", "D", "/srv/mybbs/files", "WIN.INI"));
  auto generate = [](const std::string& dir, bool force, std::string* out) {
    std::vector<std::string> args = {QUARN_SIM,    "--generate", dir,       "--users", "5",
                                     "--messages", "5",          "--files", "5"};
    if (force) args.push_back("--force");
    morvek::ChildProcess child(args, 1);
    const int status = child.Finish();
    *out = child.output();
    // A child ended by a signal gives -1, which no caller expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  const std::string first = sim.root() + "/first";
  ASSERT_EQ(generate(first, false, &out), 0) << out;
  // The leading and trailing newlines make the search match one complete line of the report.
  EXPECT_NE(out.find("\n  kept WIN.INI [Drives] D=/srv/mybbs/files (the board's is " + first +
                     "/drives/d; --force writes it)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n  wrote WIN.INI [Drives] N=" + first + "/drives/n\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n  wrote QUARN.INI [Quarn] Data="), std::string::npos) << out;
  // The report alone is not enough: the drive must still resolve to the value set above.
  EXPECT_EQ(platform::DriveRoot('D'), "/srv/mybbs/files");

  // A new directory is needed because a directory that already holds a BBS is refused. The Windows
  // directory stays the same, so this run meets the D set by hand and the N written by the first
  // run.
  const std::string second = sim.root() + "/second";
  ASSERT_EQ(generate(second, true, &out), 0) << out;
  EXPECT_NE(out.find("\n  wrote WIN.INI [Drives] D=" + second + "/drives/d\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("kept"), std::string::npos) << out;
  EXPECT_EQ(platform::DriveRoot('D'), second + "/drives/d");
}

}  // namespace

// A day of growth: the same seed and day give the same bases, the counts move as the
// options say, the uploads are on disk, and a server that holds the data keeps it whole.
TEST(Grow, ADayOfALiveBoard) {
  SimDir a, b;
  for (SimDir* sim : {&a, &b}) {
    sim->Generate(60, 200, 80, 4);
    GrowOptions o;
    o.dir = sim->data();
    o.seed = 4;
    // Growth ends one day, 86400 seconds, after the moment the sample was made around.
    o.now = SimDir::kNow + 86400;
    std::string summary, error;
    ASSERT_TRUE(Grow(o, &summary, &error)) << error;
  }
  for (Table t : kAllTables) {
    const char* name = InfoOf(t).file_name;
    EXPECT_TRUE(ReadFile(a.data() + "/" + name) == ReadFile(b.data() + "/" + name)) << name;
  }
  BbsData data;
  std::string error, warnings;
  ASSERT_TRUE(data.Open(a.data(), false, &error, &warnings)) << error;
  // The loop above left the count options alone, so a fresh GrowOptions tells how many records of
  // each kind were added.
  const GrowOptions defaults;
  EXPECT_EQ(data.base(Table::kUser).count(), 60 + defaults.users);
  EXPECT_EQ(data.base(Table::kMessage).count(), 200 + defaults.messages);
  EXPECT_EQ(data.base(Table::kFile).count(), 80 + defaults.files);
  EXPECT_EQ(data.base(Table::kCall).count(), 180 + defaults.calls);
  const uint32_t day_end = morvek::ServerTime(SimDir::kNow + 86400);
  int uploads = 0;
  for (const Page& p : data.base(Table::kFile).pages())
    for (const std::string& body : p.records) {
      FileRecord f;
      ASSERT_TRUE(Decode(body, &f));
      // rfind with position 0 can only match at the start, which makes this a prefix test. The
      // total checked after the loop also requires that no file of the original sample begins with
      // UP.
      if (f.name.rfind("UP", 0) != 0) continue;
      ++uploads;
      EXPECT_GT(f.date, day_end - kMinutesPerDay);
      const std::string* library = data.base(Table::kLibrary).Find(f.library_id);
      ASSERT_NE(library, nullptr);
      LibraryRecord l;
      ASSERT_TRUE(Decode(*library, &l));
      EXPECT_TRUE(platform::PathExists(l.path + "\\" + f.name)) << f.name;
    }
  EXPECT_EQ(uploads, static_cast<int>(defaults.files));

  // Taken before the server starts, so the last comparison covers both its start and the refused
  // growth.
  const std::string before = ReadFile(a.data() + "/message.qrd");
  quarn_test::SimProcess server({"--data", a.data()});
  // Growth must not be tried before the server is up, or there would be nothing to refuse it. The
  // server object lives to the end of the test and so holds the data throughout.
  ASSERT_TRUE(server.ready());
  GrowOptions o;
  o.dir = a.data();
  std::string summary;
  EXPECT_FALSE(Grow(o, &summary, &error));
  EXPECT_NE(error.find("server"), std::string::npos) << error;
  EXPECT_TRUE(ReadFile(a.data() + "/message.qrd") == before);
}
