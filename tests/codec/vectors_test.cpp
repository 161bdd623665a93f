// The fixed vectors of the format and the stored-length rule of the decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "morvek/backup/codec.h"

namespace morvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Vector {
  const char* name;
  Bytes plain;
  Bytes coded;
};

TEST(QrzVectors, CompressAndExpandExactly) {
  const Vector vectors[] = {
      {"empty", {}, {0x00, 0x00, 0x00, 0x00}},
      {"one byte", {0x41}, {0x01, 0x00, 0x00, 0x00, 0xE6, 0x80}},
      {"100 spaces", Bytes(100, ' '), {0x64, 0x00, 0x00, 0x00, 0xC5, 0x1D, 0xD8, 0x84, 0xC0}},
      {"abc six times", Of("abcabcabcabcabcabc"),
       {0x12, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xF3, 0x00, 0x20}},
  };
  for (const Vector& v : vectors) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(CompressBytes(v.plain), v.coded);
    EXPECT_EQ(ExpandBytes(v.coded), v.plain);
  }
}

TEST(QrzVectors, DecoderWritesExactlyTheStoredLength) {
  // 100 spaces, the header claiming 70: the second match (40 bytes) passes the stored
  // length by 30 and is cut there.
  Bytes coded = {70, 0x00, 0x00, 0x00, 0xC5, 0x1D, 0xD8, 0x84, 0xC0};
  EXPECT_EQ(ExpandBytes(coded), Bytes(70, ' '));
  // One byte claimed, a match of 60 coded: one space, not 60.
  coded[0] = 1;
  EXPECT_EQ(ExpandBytes(coded), Bytes(1, ' '));
}

TEST(QrzVectors, ShortAndTruncatedStreams) {
  // Shorter than the header: read as far as it goes, the missing bytes 0, the code
  // stream all 0 bits.
  EXPECT_TRUE(ExpandBytes({}).empty());
  Bytes two = ExpandBytes(Bytes{0x05, 0x00});
  EXPECT_EQ(two.size(), 5u);
  // Cut in the middle: still the stored length, the known part intact.
  Bytes coded = CompressBytes(Of("The quick brown fox jumps over the lazy dog. The quick brown fox."));
  Bytes cut(coded.begin(), coded.begin() + 12);
  Bytes expanded = ExpandBytes(cut);
  ASSERT_EQ(expanded.size(), 65u);
  EXPECT_EQ(std::string(expanded.begin(), expanded.begin() + 4), "The ");
  // A huge stored length with nothing behind it is capped by the caller's limit.
  EXPECT_EQ(ExpandBytes(Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 1000).size(), 1000u);
}

}  // namespace
}  // namespace morvek
