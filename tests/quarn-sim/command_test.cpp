// The command parser takes the exact forms and nothing else; the flag lists it edits.
#include <gtest/gtest.h>

#include "quarn-sim/command.h"
#include "quarn-sim/executor.h"

namespace {

using namespace quarn;
using Kind = Command::Kind;

// Each row gives the values a form must yield, with 0 for those it doesn't carry.
TEST(CommandParser, ExactForms) {
  struct Case {
    const char* text;
    Kind kind;
    uint32_t id, cutoff, cutoff2;
  };
  // A cutoff of -1 becomes 0xFFFFFFFF, and the two purgemail cutoffs stay in the order given, even
  // when the second is the larger. The expiration row checks only kind and id, not the value.
  const Case cases[] = {
      {"[purgelog(1065000000)]", Kind::kPurgeLog, 0, 1065000000, 0},
      {"[purgelog(-1)]", Kind::kPurgeLog, 0, 0xFFFFFFFF, 0},
      {"[purgemail(1065000000,1000000000)]", Kind::kPurgeMail, 0, 1065000000, 1000000000},
      {"[purgemail(1000000000,1065000000)]", Kind::kPurgeMail, 0, 1000000000, 1065000000},
      {"[delete(USER,4294967295)]", Kind::kDeleteUser, 0xFFFFFFFF, 0, 0},
      {"[delete(message,0)]", Kind::kDeleteMessage, 0, 0, 0},
      {"[delete(subject,12)]", Kind::kDeleteSubject, 12, 0, 0},
      {"[delete(file,7)]", Kind::kDeleteFile, 7, 0, 0},
      {"[setflag(5,A)]", Kind::kSetFlag, 5, 0, 0},
      {"[clearflag(5,Vip2)]", Kind::kClearFlag, 5, 0, 0},
      {"[set(USER,9,Expiration=2147483648)]", Kind::kSetExpiration, 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh command for each row keeps values of an earlier row from standing in for fields this
    // form leaves alone.
    Command cmd;
    std::string error;
    ASSERT_TRUE(ParseCommand(c.text, &cmd, &error)) << error;
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.id, c.id);
    EXPECT_EQ(cmd.cutoff, c.cutoff);
    EXPECT_EQ(cmd.cutoff2, c.cutoff2);
  }

  Command cmd;
  std::string error;
  // All five limits together give kSetLimits, where Expiration alone gives kSetExpiration. The
  // leading zero in DayTime=010 is accepted and read as decimal 10, not octal 8; ByteRatio and
  // DayByte are at the 16-bit and 32-bit maximum.
  ASSERT_TRUE(ParseCommand(
      "[set(USER,3,DayTime=010,DayByte=4294967295,FileRatio=10,ByteRatio=65535,"
      "Expiration=2147483648)]",
      &cmd, &error));
  EXPECT_EQ(cmd.kind, Kind::kSetLimits);
  EXPECT_EQ(cmd.day_time, 10);
  EXPECT_EQ(cmd.day_byte, 4294967295u);
  EXPECT_EQ(cmd.byte_ratio, 65535);
  EXPECT_EQ(cmd.expiration, 0x80000000u);
}

TEST(CommandParser, RefusesEverythingElse) {
  // Number rules differ by command: purgelog refuses 01 although DayTime takes 010, and refuses
  // 2147483648, one above the signed 32-bit maximum, although delete takes ids up to 4294967295.
  // Names are matched with their case, so USER is taken and user is not, while for messages it is
  // the other way round.
  const char* const refused[] = {
      "",
      "purgelog(1)",
      "[purgelog(1)",
      "[purgelog(1)] ",
      "[purgelog(1)]\n",
      "[purgelog()]",
      "[purgelog(01)]",
      "[purgelog(+1)]",
      "[purgelog(-0)]",
      "[purgelog(2147483648)]",
      "[purgelog(1,2)]",
      "[purgemail(1)]",
      "[purgemail(1,2,3)]",
      "[purgemail(1, 2)]",
      "[delete(user,1)]",
      "[delete(USER,-1)]",
      "[delete(USER,4294967296)]",
      "[delete(USER,1)][delete(USER,2)]",
      "[delete(MESSAGE,1)]",
      "[delete(conference,1)]",
      "[setflag(1,)]",
      "[setflag(1,A B)]",
      "[setflag(1,A,B)]",
      "[clearflag(,A)]",
      "[set(USER,1)]",
      "[set(USER,1,Expiration=)]",
      "[set(USER,1,expiration=5)]",
      "[set(FILE,1,Expiration=5)]",
      "[set(USER,1,DayTime=10,DayByte=10,FileRatio=10,ByteRatio=10)]",
      "[set(USER,1,DayTime=65536,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=5)]",
      "[set(USER,1,DayTime=1x,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=5)]",
      "[set(USER,1,DayByte=10,DayTime=10,FileRatio=10,ByteRatio=10,Expiration=5)]",
      "[set(USER,1,DayTime=,DayByte=10,FileRatio=10,ByteRatio=10,Expiration=5)]",
      "[SetFlag(1,A)]",
      "[nothing()]",
      "[purgelog(1)\0]",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    Command cmd;
    // None of the texts contains 77, so a parser that stored the id before it found the mistake
    // would be caught: [delete(user,1)] would leave 1 here.
    cmd.id = 77;
    std::string error;
    EXPECT_FALSE(ParseCommand(text, &cmd, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(cmd.id, 77u);  // untouched
  }
  Command cmd;
  std::string error;
  // The explicit length carries the view past the embedded NUL. As a plain C string in the list
  // above, the same text ends at the NUL and tests only a missing bracket.
  EXPECT_FALSE(ParseCommand(std::string_view("[purgelog(1)\0]", 15), &cmd, &error));
}

TEST(CommandParser, Items) {
  Item item;
  // Item ids are read as signed text: -1 gives 0xFFFFFFFF, and 2147483647 is accepted below, but
  // 4294967295 is refused, unlike in the delete command.
  ASSERT_TRUE(ParseItem("USER Handle id==-1", &item));
  EXPECT_EQ(item.kind, Item::Kind::kUserHandle);
  EXPECT_EQ(item.id, 0xFFFFFFFFu);
  ASSERT_TRUE(ParseItem("SUBJECT ConfID id==12", &item));
  EXPECT_EQ(item.kind, Item::Kind::kSubjectConference);
  ASSERT_TRUE(ParseItem("LIBRARY Path id==3", &item));
  ASSERT_TRUE(ParseItem("FILE Name id==2147483647", &item));
  EXPECT_EQ(item.id, 2147483647u);
  // The near misses cover a missing number, a trailing or doubled space, a single equals sign,
  // wrong case and a field that USER doesn't have.
  for (const char* bad : {"USER Handle id==", "USER Handle id==1 ", "user Handle id==1",
                          "USER Handle id=1", "USER Name id==1", "FILE Name id==4294967295",
                          "LIBRARY Path  id==3"}) {
    EXPECT_FALSE(ParseItem(bad, &item)) << bad;
  }
}

// Flags form a list with single spaces between them, kept in upper case and matched without regard
// to case. Adding one already present changes nothing, new ones go at the end, and removing one
// takes its separator along, so "A B VIP" without vip is "A B" with no trailing space.
TEST(Flags, SetAndClear) {
  EXPECT_EQ(FlagsWith("", "a"), "A");
  EXPECT_EQ(FlagsWith("A B", "b"), "A B");
  EXPECT_EQ(FlagsWith("A B", "Vip"), "A B VIP");
  EXPECT_EQ(FlagsWithout("A B VIP", "vip"), "A B");
  EXPECT_EQ(FlagsWithout("A B", "C"), "A B");
  EXPECT_EQ(FlagsWithout("A", "A"), "");
}

}  // namespace
