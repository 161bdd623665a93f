// The readers of the server's bases, the server's unit of time, and damaged bases.
#include <random>

#include "morvek/run/base_readers.h"
#include "morvek/run/server_time.h"
#include "run_fixture.h"

namespace {

using namespace morvek;
using run_test::BaseImage;
using run_test::FileBody;
using run_test::MessageBody;
using run_test::TempTree;
using run_test::UserBody;
namespace fs = std::filesystem;

// Server time is the calendar time in whole minutes plus 1035594420. So 0 to 59 seconds give the
// same value, and one minute before the epoch gives one less.
TEST(ServerTimeTest, ConvertsCalendarTimeAndCountsDaysBack) {
  EXPECT_EQ(ServerTime(0), 1035594420u);
  EXPECT_EQ(ServerTime(59), 1035594420u);
  EXPECT_EQ(ServerTime(-59), 1035594420u);  // truncates toward zero
  EXPECT_EQ(ServerTime(-60), 1035594419u);
  EXPECT_EQ(ServerTime(INT32_MAX), 35791394u + 1035594420u);
  // Past 2038 the 64-bit calendar time keeps counting.
  EXPECT_EQ(ServerTime(int64_t{INT32_MAX} + 61), 35791395u + 1035594420u);
  EXPECT_EQ(ServerTime(4102444800), 68374080u + 1035594420u);  // 1 Jan 2100
  // A day is 1440 minutes, so 30 days take off 43200. A negative count moves the cutoff into the
  // future.
  EXPECT_EQ(DaysCutoff(1000000000u, 30), 1000000000u - 43200u);
  EXPECT_EQ(DaysCutoff(1000000000u, 0), 1000000000u);
  EXPECT_EQ(DaysCutoff(1000000000u, -1), 1000001440u);
}

// The helpers write an image into the temporary data directory, open it with BaseFile and return
// the ids a reader hands out, in order, so a page rule can be checked by comparing id lists.
class ReaderTest : public ::testing::Test {
 protected:
  std::vector<uint32_t> ScanUsers(const BaseImage& image) {
    image.Write(tree.data() / "user.qrd");
    BaseFile file;
    EXPECT_TRUE(file.Open((tree.data() / "user.qrd").string()));
    std::vector<uint32_t> ids;
    // The callback's true means go on, so this collects everything the scan is willing to hand
    // out.
    UserScan(file, [&](const UserRecord& u) {
      ids.push_back(u.user_id);
      return true;
    });
    return ids;
  }
  // One pass from page number `page` (updated), at most `limit` records.
  std::vector<uint32_t> Pass(const BaseImage& image, int16_t& page, size_t field_bytes,
                             size_t limit = SIZE_MAX, PassEnd* end = nullptr) {
    // The same image is written and opened afresh on each call, so nothing but the page number
    // carries over from one pass to the next.
    image.Write(tree.data() / "message.qrd");
    BaseFile file;
    EXPECT_TRUE(file.Open((tree.data() / "message.qrd").string()));
    std::vector<uint32_t> ids;
    PassEnd e = BasePass(file, page, field_bytes, [&](const uint8_t* body) {
      ids.push_back(DecodeMessage(body, field_bytes).message_id);
      // Tested after the id is stored, so the record that reaches the limit is still returned: a
      // limit of 2 gives two ids and then stops the pass.
      return ids.size() < limit;
    });
    if (end) *end = e;
    return ids;
  }

  TempTree tree;
};

TEST_F(ReaderTest, UserScanReadsFieldsAcrossPages) {
  BaseImage image(BaseImage::kUserRule);
  // At 180 bytes this record is longer than the 168 that hold the fields. The scan has to step by
  // the stored length, not by the field size, to find the next one.
  image.Add(UserBody(7, 100, 200, 0x80000000u, 9, 180));
  // Each record takes 170 bytes with its length word. Ids 7 to 30 fill the first data page, 31 to
  // 54 the second, and 55 to 59 start a third.
  for (uint32_t id = 8; id < 60; ++id) image.Add(UserBody(id, 1, 2, 3));  // several pages
  image.Write(tree.data() / "user.qrd");
  BaseFile file;
  ASSERT_TRUE(file.Open((tree.data() / "user.qrd").string()));
  std::vector<UserRecord> users;
  UserScan(file, [&](const UserRecord& u) {
    users.push_back(u);
    return true;
  });
  // One record with id 7 and 52 with ids 8 to 59.
  ASSERT_EQ(users.size(), 53u);
  EXPECT_EQ(users[0].user_id, 7u);
  EXPECT_EQ(users[0].activity_date_1, 100u);
  EXPECT_EQ(users[0].activity_count, 9u);
  EXPECT_EQ(users[0].activity_date_2, 200u);
  EXPECT_EQ(users[0].expiration, 0x80000000u);
  EXPECT_EQ(users.back().user_id, 59u);
}

// Each case builds a small image and lists the ids that must come out. Unlike BasePass, the user
// scan takes a 0 at the start of a page as the end of the base, not as an empty page.
TEST_F(ReaderTest, UserScanPageRules) {
  struct Case {
    const char* name;
    std::function<void(BaseImage&)> build;
    std::vector<uint32_t> expected;
  };
  std::vector<Case> cases = {
      {"page 1 begins with 0", [](BaseImage& b) { b.NewPage().NewPage(); }, {}},
      {"only page 0", [](BaseImage&) {}, {}},
      {"a record that would pass the page end waits for the next page",
       [](BaseImage& b) {
         b.Add(UserBody(1, 0, 0, 0, 0, 3000));
         b.Word(3002, 1200);  // 3002 + 1200 > 4096: the page is over
         b.NewPage().Add(UserBody(2, 0, 0, 0));
       },
       {1, 2}},
      {"a page filled to exactly 4096 bytes goes on into the next",
       [](BaseImage& b) {
         // Two records of 2 + 2046 bytes fill the page exactly, leaving no room for a closing 0
         // word. The reader must notice the page end by position and not read a length beyond it.
         b.Add(UserBody(1, 0, 0, 0, 0, 2046)).Add(UserBody(2, 0, 0, 0, 0, 2046));
         b.Add(UserBody(3, 0, 0, 0));
       },
       {1, 2, 3}},
      {"a 0 at the start of a later page ends the scan",
       [](BaseImage& b) {
         // User 1 is on page 1, page 2 stays empty and user 2 is on page 3. The scan stops at page
         // 2, so user 2 is never reached.
         b.Add(UserBody(1, 0, 0, 0)).NewPage().NewPage().Add(UserBody(2, 0, 0, 0));
       },
       {1}},
      {"a record shorter than the fields is passed over",
       [](BaseImage& b) { b.Add(UserBody(1, 0, 0, 0, 0, 40)).Add(UserBody(2, 0, 0, 0)); },
       {2}},
      {"a first length word past the page skips the page",
       [](BaseImage& b) {
         // 5000 cannot fit a 4096-byte page, so page 1 is given up whole, including the plausible
         // word 1 behind it. The scan still goes on to page 2.
         b.NewPage().Word(0, 5000).Word(2, 1).NewPage().Add(UserBody(3, 0, 0, 0));
       },
       {3}},
  };
  for (const Case& c : cases) {
    BaseImage image(BaseImage::kUserRule);
    c.build(image);
    EXPECT_EQ(ScanUsers(image), c.expected) << c.name;
  }
}

TEST_F(ReaderTest, UserScanStopsWhenAskedAndAtAFileThatEndsInsideARecord) {
  BaseImage image(BaseImage::kUserRule);
  for (uint32_t id = 1; id <= 5; ++id) image.Add(UserBody(id, 0, 0, 0));
  image.Write(tree.data() / "user.qrd");
  BaseFile file;
  ASSERT_TRUE(file.Open((tree.data() / "user.qrd").string()));
  int seen = 0;
  // The third call returns false, and no fourth may follow.
  UserScan(file, [&](const UserRecord&) { return ++seen < 3; });
  EXPECT_EQ(seen, 3);

  // Cut the file in the middle of the third record: two records come out.
  std::string cut = image.bytes().substr(0, 4096 + 2 * 170 + 100);
  run_test::WriteFile(tree.data() / "user.qrd", cut);
  // The same BaseFile is opened a second time, so Open has to work on an object already in use and
  // show the shortened file.
  ASSERT_TRUE(file.Open((tree.data() / "user.qrd").string()));
  seen = 0;
  // The comma expression counts the record and then returns true, so only the end of the file can
  // stop this scan.
  UserScan(file, [&](const UserRecord&) { return ++seen, true; });
  EXPECT_EQ(seen, 2);
}

// Here a page can end early in several ways, by an end mark, an empty start or damage, and each
// only moves the pass to the next page. The end of the file ends the base.
TEST_F(ReaderTest, BasePassPageRules) {
  struct Case {
    const char* name;
    std::function<void(BaseImage&)> build;
    std::vector<uint32_t> expected;
  };
  std::vector<Case> cases = {
      {"only page 0", [](BaseImage&) {}, {}},
      {"0xF002 ends the page",
       [](BaseImage& b) {
         // The first record takes 2 + 28 bytes, so the next length word is at 30. The 28 at offset
         // 32 would look like another record if the end mark were merely stepped over.
         b.Add(MessageBody(1, 1, 1, 1)).Word(30, 0xF002).Word(32, 28);
         b.NewPage().Add(MessageBody(2, 1, 1, 1));
       },
       {1, 2}},
      {"empty pages in between do not end the base",
       [](BaseImage& b) { b.Add(MessageBody(1, 1, 1, 1)).NewPage().NewPage().Add(MessageBody(2, 1, 1, 1)); },
       {1, 2}},
      {"a record whose body would start past 4064 is not read",
       [](BaseImage& b) {
         b.Add(MessageBody(1, 1, 1, 1, 4062));  // next length word at 4064, body at 4066
         b.Word(4064, 28);
         b.NewPage().Add(MessageBody(2, 1, 1, 1));
       },
       {1, 2}},
      {"a record whose body starts at 4064 is read",
       [](BaseImage& b) {
         // The first record takes 4062 bytes, which puts the second body at exactly 4064, the last
         // start allowed. It ends at 4092, still inside the page.
         b.Add(MessageBody(1, 1, 1, 1, 4060)).Add(MessageBody(3, 1, 1, 1, 28));
         b.NewPage().Add(MessageBody(2, 1, 1, 1));
       },
       {1, 3, 2}},
      {"a body past the page end is damage: next page",
       [](BaseImage& b) {
         // A body of 9000 bytes from offset 32 would run far past 4096. Record 1, read before the
         // damage was met, still counts.
         b.Add(MessageBody(1, 1, 1, 1)).Word(30, 9000);
         b.NewPage().Add(MessageBody(2, 1, 1, 1));
       },
       {1, 2}},
      {"a record shorter than the fields is passed over",
       [](BaseImage& b) { b.Add(MessageBody(1, 1, 1, 1, 12)).Add(MessageBody(2, 1, 1, 1)); },
       {2}},
  };
  for (const Case& c : cases) {
    BaseImage image(BaseImage::kBaseRule);
    c.build(image);
    // The number names the page before the first one to read, so 0 starts at the first data page.
    // It is reset for each case because a pass updates it.
    int16_t page = 0;
    EXPECT_EQ(Pass(image, page, kMessageFieldBytes), c.expected) << c.name;
  }
}

TEST_F(ReaderTest, BasePassKeepsThePageNumberBetweenPasses) {
  BaseImage image(BaseImage::kBaseRule);
  for (uint32_t id = 1; id <= 5; ++id) image.Add(MessageBody(id, 1, 1, 1));
  // Five records use only 150 bytes, so without closing the page by hand 6 to 8 would join them on
  // page 1.
  image.NewPage();
  for (uint32_t id = 6; id <= 8; ++id) image.Add(MessageBody(id, 1, 1, 1));
  int16_t page = 0;
  PassEnd end;
  EXPECT_EQ(Pass(image, page, kMessageFieldBytes, 2, &end), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(end, PassEnd::kStopped);
  // The number is left at the page where the pass stopped, not at a record within it.
  EXPECT_EQ(page, 1);
  // The next pass starts with the page after: 3 to 5 are not looked at.
  EXPECT_EQ(Pass(image, page, kMessageFieldBytes, SIZE_MAX, &end),
            (std::vector<uint32_t>{6, 7, 8}));
  EXPECT_EQ(end, PassEnd::kEnded);
  // With the number already at the last page there is no page to start from, which is reported
  // differently from a pass that read pages and then ran out.
  EXPECT_EQ(Pass(image, page, kMessageFieldBytes, SIZE_MAX, &end), std::vector<uint32_t>{});
  EXPECT_EQ(end, PassEnd::kNoFirstPage);
}

TEST_F(ReaderTest, FieldDecoders) {
  // The count -3 is stored as the 16-bit word 0xFFFD and has to come back negative, so the decoder
  // must treat it as signed.
  std::string f = FileBody(500001, 49999, -3, 12345);
  FileRecord r = DecodeFile(reinterpret_cast<const uint8_t*>(f.data()), kFileFieldBytes);
  EXPECT_EQ(r.file_id, 500001u);
  EXPECT_EQ(r.library_id, 49999u);
  EXPECT_EQ(r.download_count, -3);
  EXPECT_EQ(r.file_date, 12345u);
  std::string m = MessageBody(1, 2, 0xFFFFFFFFu, 99);
  // The body does hold a date of 99, but the shorter field size tells the decoder to leave it
  // alone and give 0.
  MessageRecord mr = DecodeMessage(reinterpret_cast<const uint8_t*>(m.data()), kMessageFieldsNoDate);
  EXPECT_EQ(mr.from_user_id, 0xFFFFFFFFu);
  EXPECT_EQ(mr.message_date, 0u);  // not read by the 24-byte passes
}

// Random bytes and mutated real bases: every reader ends, hands out only records that lie
// whole in the file, and never loops (the record count is bounded by the file size).
TEST_F(ReaderTest, DamagedBasesNeverCrashOrLoop) {
  // The fixed seed makes each execution produce the same bytes, so the round number in a failure
  // message is enough to find the bad input again.
  std::mt19937 rng(20261222);
  BaseImage good(BaseImage::kBaseRule);
  for (uint32_t id = 1; id <= 400; ++id) good.Add(MessageBody(id, id % 7, id, id));
  BaseImage users(BaseImage::kUserRule);
  for (uint32_t id = 1; id <= 100; ++id) users.Add(UserBody(id, 1, 2, 3));
  const fs::path path = tree.data() / "fuzz.qrd";
  for (int round = 0; round < 600; ++round) {
    std::string bytes;
    // The 600 rounds split evenly into 200 of random bytes, 200 of damaged message bases and 200
    // of damaged user bases.
    switch (round % 3) {
      case 0: {  // random bytes, sometimes with a header page in front
        // Gives 0 to 19999 bytes, so empty files and files shorter than one page are tried as
        // well.
        size_t n = rng() % 20000;
        bytes.resize(n);
        for (char& c : bytes) c = static_cast<char>(rng());
        if (rng() % 2) bytes = std::string(4096, '\0') + bytes;
        break;
      }
      case 1:
      case 2: {  // a real base with flipped bytes and a random cut
        bytes = (round % 3 == 1 ? good : users).bytes();
        // Only bytes from 4096 on are changed: page 0 stays, and the damage hits length words and
        // bodies.
        for (int k = 0; k < 30; ++k) bytes[4096 + rng() % (bytes.size() - 4096)] = static_cast<char>(rng());
        // The cut leaves at least page 0 and removes at least one byte, usually ending the file
        // inside a page.
        bytes.resize(4096 + rng() % (bytes.size() - 4096));
        break;
      }
    }
    run_test::WriteFile(path, bytes);
    const size_t bound = bytes.size() / 3 + 1;  // a record takes at least 3 bytes
    BaseFile file;
    ASSERT_TRUE(file.Open(path.string()));
    size_t count = 0;
    // Returning false above the bound breaks a scan that repeats records. The count is then bound
    // + 1, so the check below fails instead of the test hanging.
    UserScan(file, [&](const UserRecord&) { return ++count <= bound; });
    ASSERT_LE(count, bound) << "user scan, round " << round;
    // Each damaged file goes through every field size, user bases included, since the pass must
    // hold its bounds whatever the records mean.
    for (size_t fields : {kFileIdsBytes, kMessageFieldsNoDate, kMessageFieldBytes, kFileFieldBytes}) {
      int16_t page = 0;
      count = 0;
      // Each stopped pass moves on by at least one page, and these files have only a few pages.
      // Reaching 10000 passes would mean that the page number no longer advances.
      int passes = 0;
      PassEnd end;
      do {  // passes that stop every 5 records go on from their page number
        size_t in_pass = 0;
        end = BasePass(file, page, fields, [&](const uint8_t* body) {
          // The result is dropped; the call reads the fields from the body, which must hold at
          // least that many bytes.
          DecodeFile(body, fields);
          ++count;
          return ++in_pass < 5;
        });
      } while (end == PassEnd::kStopped && ++passes < 10000);
      ASSERT_LE(count, bound) << "base pass, round " << round;
      ASSERT_LT(passes, 10000) << "base pass, round " << round;
    }
  }
}

TEST_F(ReaderTest, MissingBaseDoesNotOpen) {
  BaseFile file;
  EXPECT_FALSE(file.Open((tree.data() / "nothing.qrd").string()));
  // On POSIX systems a directory can be opened for reading, so a successful open alone does not
  // show that the path is a file.
  EXPECT_FALSE(file.Open(tree.data().string()));  // a directory is no base
}

}  // namespace
