// The qrz program: round trip through files and pipes, and its refusals.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "codec/codec.h"
#include "platform/version.h"
#include "temp_dir_test.h"

namespace morvek::test {
namespace {

namespace fs = std::filesystem;

class QrzToolTest : public TempDirTest {
 protected:
  // Runs qrz with arguments (a shell command tail); returns its exit status, stderr in err_.
  int Run(const std::string& args) {
    std::string command = std::string(QRZ_PROGRAM) + " " + args + " 2>" + Path("err");
    int status = std::system(command.c_str());
    std::ifstream in(Path("err"));
    err_.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string err_;
};

TEST_F(QrzToolTest, CompressAndExpandFilesAndPipes) {
  Bytes data = RecordBytes(100000, 9);
  Write(Path("in"), data);
  ASSERT_EQ(Run("compress " + Path("in") + " " + Path("in.qrz")), 0) << err_;
  EXPECT_EQ(Read(Path("in.qrz")), CompressBytes(data));
  ASSERT_EQ(Run("expand " + Path("in.qrz") + " " + Path("out")), 0) << err_;
  EXPECT_EQ(Read(Path("out")), data);
  // Standard input cannot seek: it is spooled to learn its length.
  ASSERT_EQ(Run("compress - - <" + Path("in") + " | " + QRZ_PROGRAM + " expand - " + Path("piped")), 0);
  EXPECT_EQ(Read(Path("piped")), data);
  EXPECT_EQ(Run("--help >" + Path("help")), 0);
  EXPECT_EQ(Run("--version >" + Path("version")), 0);
  const Bytes version = Read(Path("version"));
  EXPECT_EQ(std::string(version.begin(), version.end()),
            std::string("qrz ") + platform::ProgramVersion() + "\n");
  EXPECT_STRNE(platform::ProgramVersion(), "unknown");
  // Any number of threads writes the serial coder's stream.
  Bytes text = TextBytes(300000, 4);
  Write(Path("text"), text);
  for (const char* threads : {"--threads 1", "--threads=3", "--threads 8"}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(Run(std::string(threads) + " compress " + Path("text") + " " + Path("text.qrz")), 0) << err_;
    EXPECT_EQ(Read(Path("text.qrz")), CompressBytes(text, 1));
  }
}

TEST_F(QrzToolTest, RefusesWithOneLine) {
  Write(Path("in"), TextBytes(5000, 2));
  Write(Path("keep.qrz"), {1, 2, 3});
  EXPECT_EQ(Run("compress " + Path("missing") + " " + Path("keep.qrz")), 1);
  EXPECT_EQ(err_, "qrz: cannot open " + Path("missing") + ": No such file or directory\n");
  EXPECT_EQ(Read(Path("keep.qrz")), (Bytes{1, 2, 3}));

  EXPECT_EQ(Run("compress " + Path("in") + " " + Path("in")), 1);
  EXPECT_EQ(err_, "qrz: " + Path("in") + " and " + Path("in") + " are the same file\n");
  EXPECT_EQ(Read(Path("in")), TextBytes(5000, 2));

  // 4 GiB (sparse): one byte more than the length field holds. OUT is not touched.
  {
    std::ofstream big(Path("big"), std::ios::binary);
    big.seekp(4294967295LL);
    big.put('x');
  }
  EXPECT_EQ(Run("compress " + Path("big") + " " + Path("keep.qrz")), 1);
  EXPECT_EQ(err_, "qrz: " + Path("big") + " is larger than 4294967295 bytes, the most a .qrz can hold\n");
  EXPECT_EQ(Read(Path("keep.qrz")), (Bytes{1, 2, 3}));

  // A usage fault: its line, then the usage, and the usage status.
  const std::string usage =
      "usage: qrz [--threads N] compress IN OUT   ('qrz --help' lists the options)\n";
  EXPECT_EQ(Run("compress " + Path("in")), 64);
  EXPECT_EQ(err_, "qrz: compress takes IN and OUT\n" + usage);
  EXPECT_EQ(Run("--level 3 compress " + Path("in") + " " + Path("keep.qrz")), 64);
  EXPECT_EQ(err_, "qrz: unknown option '--level'\n" + usage);
  for (const char* bad : {"0", "65", "x", ""}) {
    EXPECT_EQ(Run(std::string("--threads '") + bad + "' compress " + Path("in") + " " + Path("keep.qrz")), 64);
    EXPECT_EQ(err_, std::string("qrz: --threads takes a number from 1 to 64, not \"") + bad + "\"\n" + usage);
  }
  EXPECT_EQ(Read(Path("keep.qrz")), (Bytes{1, 2, 3}));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(Run("compress " + Path("in") + " /dev/full"), 1);
    EXPECT_EQ(err_, "qrz: /dev/full: write error\n");
  }
}

// A .qrz that is cut, too short or states more than its code holds fails with one line
// and leaves no OUT, from a file and from a pipe.
TEST_F(QrzToolTest, DamagedBackupsFail) {
  Bytes coded = CompressBytes(RecordBytes(100000, 9));
  Bytes half(coded.begin(), coded.begin() + static_cast<long>(coded.size() / 2));
  Bytes huge(146, 0x55);  // 146 bytes claiming 2 GiB
  huge[0] = huge[1] = huge[2] = 0;
  huge[3] = 0x80;
  struct Case {
    const char* name;
    Bytes qrz;
    const char* says;
  };
  const Case cases[] = {
      {"half", half, "its code stream ends before the length it states"},
      {"three bytes", {0x00, 0x50, 0x01}, "too short to be a .qrz"},
      {"one byte short", Bytes(coded.begin(), coded.end() - 1),
       "its code stream ends before the length it states"},
      {"2 GiB in 146 bytes", huge, "its code cannot hold the 2147483648 bytes it states"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Path("bad.qrz"), c.qrz);
    EXPECT_EQ(Run("expand " + Path("bad.qrz") + " " + Path("out")), 1);
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(Path("out")));
  }
  // Through a pipe the length cannot be checked first: the stream's end is still seen.
  Write(Path("bad.qrz"), half);
  EXPECT_EQ(Run("expand - " + Path("out") + " <" + Path("bad.qrz")), 1);
  EXPECT_FALSE(fs::exists(Path("out")));
  Write(Path("bad.qrz"), huge);
  EXPECT_EQ(Run("expand - " + Path("out") + " <" + Path("bad.qrz")), 1);
  EXPECT_FALSE(fs::exists(Path("out")));
}

}  // namespace
}  // namespace morvek::test
