// CompressFile and DecompressFile through a scripted host: files, progress texts, the
// failure box, and the results for files that cannot be opened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "morvek/backup/codec_host.h"
#include "morvek/host/scripted_host.h"
#include "temp_dir_test.h"

namespace morvek::test {
namespace {

namespace fs = std::filesystem;

// Drives CompressFile and DecompressFile on real files in a temporary directory and checks three
// things: the result code, the bytes written, and what the codec told the host. The scripted host
// records status texts, boxes and message pumps, and its pump callback lets a test act while a
// file is being compressed. Expected contents come from the in-memory codec or the original data.
class CodecFileTest : public TempDirTest {
 protected:
  // Googletest builds a new fixture for each test, so these records start empty; within one test
  // they pile up across calls.
  ScriptedHost host_;
};

TEST_F(CodecFileTest, RoundTripWithProgressTexts) {
  Bytes data = TextBytes(300000, 21);
  Write(Path("USERS.QRD"), data);
  ASSERT_EQ(CompressFile(host_, Path("USERS.QRD"), Path("USERS.QRz"), "USERS.QRD", 3),
            CodecResult::kDone);
  EXPECT_EQ(Read(Path("USERS.QRz")), CompressBytes(data));
  // Guards the size() - 2 index below, which would wrap around on a shorter list.
  ASSERT_GE(host_.statuses.size(), 3u);
  EXPECT_EQ(host_.statuses.front().substr(0, 22), "Compressing USERS.QRD ");
  EXPECT_EQ(host_.statuses[host_.statuses.size() - 2].substr(0, 28), "Compressing USERS.QRD - 99%\r");
  // Stops before the last text, which reports completion and carries no file count. The 3 is the
  // call's last argument.
  for (std::size_t i = 0; i + 1 < host_.statuses.size(); ++i) {
    EXPECT_TRUE(host_.statuses[i].ends_with("%\r(3 of 36 files)")) << host_.statuses[i];
  }
  EXPECT_EQ(host_.statuses.back(), "Compressed USERS.QRD - 100%");
  EXPECT_TRUE(host_.boxes.empty());

  // Drops what compression recorded, so that front() and the pump count below speak for expansion
  // alone.
  host_.statuses.clear();
  host_.pumps = 0;
  ASSERT_EQ(DecompressFile(host_, Path("USERS.QRz"), Path("USERS.QRd"), "USERS.QRZ", 3),
            CodecResult::kDone);
  EXPECT_EQ(Read(Path("USERS.QRd")), data);
  ASSERT_GE(host_.statuses.size(), 2u);
  EXPECT_EQ(host_.statuses.front(), "Decompressing USERS.QRZ - 0%\r(3 of 36)");
  EXPECT_EQ(host_.statuses.back(), "Decompressed USERS.QRZ - 100%");
  EXPECT_EQ(host_.pumps, 0);  // expanding lets no messages through
}

TEST_F(CodecFileTest, EmptyFileShowsNothing) {
  Write(Path("EMPTY.QRD"), {});
  ASSERT_EQ(CompressFile(host_, Path("EMPTY.QRD"), Path("EMPTY.QRz"), "EMPTY.QRD", 1),
            CodecResult::kDone);
  // Just the four-byte length, zero here, with no packed data after it.
  EXPECT_EQ(Read(Path("EMPTY.QRz")), (Bytes{0, 0, 0, 0}));
  ASSERT_EQ(DecompressFile(host_, Path("EMPTY.QRz"), Path("EMPTY.QRd"), "EMPTY.QRZ", 1),
            CodecResult::kDone);
  EXPECT_TRUE(fs::exists(Path("EMPTY.QRd")));
  EXPECT_EQ(fs::file_size(Path("EMPTY.QRd")), 0u);
  EXPECT_TRUE(host_.statuses.empty());
}

TEST_F(CodecFileTest, LetsMessagesThroughWhileCompressing) {
  Write(Path("BIG.QRD"), RandomBytes(2'000'000, 8));
  int pumps_seen = 0;
  host_.on_pump = [&] { ++pumps_seen; };
  ASSERT_EQ(CompressFile(host_, Path("BIG.QRD"), Path("BIG.QRz"), "BIG.QRD", 1),
            CodecResult::kDone);
  // Not after every step (that would be about two million), but now and then.
  EXPECT_GT(pumps_seen, 0);
  EXPECT_LT(pumps_seen, 100000);
}

TEST_F(CodecFileTest, SourceCutWhileCompressingIsAFailure) {
  // The length is written first; a source that then ends early must not pass for a backup.
  Write(Path("CUT.QRD"), RandomBytes(2'000'000, 3));
  // The first pump cuts 2,000,000 bytes to 1,000 while compression is under way; later pumps set
  // the same size again.
  host_.on_pump = [&] { std::filesystem::resize_file(Path("CUT.QRD"), 1000); };
  EXPECT_EQ(CompressFile(host_, Path("CUT.QRD"), Path("CUT.QRz"), "CUT.QRD", 1),
            CodecResult::kReadFailed);
  EXPECT_NE(host_.statuses.back(), "Compressed CUT.QRD - 100%");
}

TEST_F(CodecFileTest, WriteFailureShowsBoxAndReturnsFailed) {
  // Linux's /dev/full opens normally but fails writes for lack of space, so this reaches the write
  // error and not kTargetUnopenable.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Write(Path("A.QRD"), TextBytes(200000, 1));
  EXPECT_EQ(CompressFile(host_, Path("A.QRD"), "/dev/full", "A.QRD", 1), CodecResult::kFailed);
  EXPECT_FALSE(host_.quit_posted);  // the caller ends the program, not the codec
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0].text, "Can't write.");
  EXPECT_EQ(host_.boxes[0].caption, "Failure");
  EXPECT_EQ(host_.boxes[0].buttons, BoxButtons::kOk);

  // Packed in memory, because the failed run above left no file to expand. The boxes are not
  // cleared, so this failure is the second.
  Write(Path("A.QRz"), CompressBytes(TextBytes(200000, 1)));
  EXPECT_EQ(DecompressFile(host_, Path("A.QRz"), "/dev/full", "A.QRZ", 1), CodecResult::kFailed);
  ASSERT_EQ(host_.boxes.size(), 2u);
  EXPECT_EQ(host_.boxes[1].text, "Can't write.");
}

TEST_F(CodecFileTest, UnopenableFilesAreResults) {
  Write(Path("A.QRD"), TextBytes(1000, 1));
  // Stands in for an earlier backup: a source that cannot be opened must be noticed before the
  // target is truncated.
  Write(Path("KEEP.QRz"), {1, 2, 3});
  EXPECT_EQ(CompressFile(host_, Path("MISSING.QRD"), Path("KEEP.QRz"), "MISSING.QRD", 1),
            CodecResult::kSourceUnopenable);
  EXPECT_EQ(Read(Path("KEEP.QRz")), (Bytes{1, 2, 3}));  // not touched
  EXPECT_EQ(CompressFile(host_, Path("A.QRD"), Path("no/such/dir/A.QRz"), "A.QRD", 1),
            CodecResult::kTargetUnopenable);
  EXPECT_EQ(DecompressFile(host_, Path("MISSING.QRz"), Path("A.QRd"), "MISSING.QRZ", 1),
            CodecResult::kSourceUnopenable);
  // Unlike a failed write, a failed open is told only through the result.
  EXPECT_TRUE(host_.boxes.empty());
}

}  // namespace
}  // namespace morvek::test
