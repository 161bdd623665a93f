// The fixed vectors of the format and the stored-length rule of the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec.h"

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

// The bound on bits taken past the end is 0: every vector expands whole, and without its
// last byte (which always holds at least one bit of code) it is cut.
TEST(QrzVectors, AStreamCutShortFails) {
  const Bytes streams[] = {
      {0x01, 0x00, 0x00, 0x00, 0xE6, 0x80},
      {0x64, 0x00, 0x00, 0x00, 0xC5, 0x1D, 0xD8, 0x84, 0xC0},
      {0x12, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xF3, 0x00, 0x20},
      CompressBytes(Of("The quick brown fox jumps over the lazy dog. The quick brown fox.")),
  };
  for (const Bytes& coded : streams) {
    CodecResult result = CodecResult::kFailed;
    ExpandBytes(coded, 0xFFFFFFFFu, &result);
    EXPECT_EQ(result, CodecResult::kDone);
    Bytes cut(coded.begin(), coded.end() - 1);
    EXPECT_TRUE(ExpandBytes(cut, 0xFFFFFFFFu, &result).empty());
    EXPECT_EQ(result, CodecResult::kTruncated);
    // Bytes after the code are no fault.
    Bytes longer = coded;
    longer.push_back(0xFF);
    EXPECT_FALSE(ExpandBytes(longer, 0xFFFFFFFFu, &result).empty());
    EXPECT_EQ(result, CodecResult::kDone);
  }
  // Shorter than the header, or a header with no code behind it.
  for (const Bytes& bad : {Bytes{}, Bytes{0x05, 0x00}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
    CodecResult result = CodecResult::kDone;
    EXPECT_TRUE(ExpandBytes(bad, 1000, &result).empty());
    EXPECT_EQ(result, CodecResult::kTruncated);
  }
  // Cut after more than a block of output: only whole blocks decoded from real bits.
  Bytes plain(300000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  Bytes coded = CompressBytes(plain);
  CodecResult result = CodecResult::kDone;
  Bytes part = ExpandBytes(Bytes(coded.begin(), coded.begin() + coded.size() * 3 / 4), 0xFFFFFFFFu,
                           &result);
  EXPECT_EQ(result, CodecResult::kTruncated);
  EXPECT_GT(part.size(), 0u);
  EXPECT_LT(part.size(), plain.size());
  EXPECT_TRUE(std::equal(part.begin(), part.end(), plain.begin()));
}

// The expansion limit: 6 bytes per bit of code, the header not counted.
TEST(QrzVectors, ExpansionLimit) {
  EXPECT_FALSE(QrzLengthPossible(0, 3));
  EXPECT_TRUE(QrzLengthPossible(0, 4));
  EXPECT_FALSE(QrzLengthPossible(1, 4));
  EXPECT_TRUE(QrzLengthPossible(48, 5));
  EXPECT_FALSE(QrzLengthPossible(49, 5));
  // The densest stream there is, runs of one byte, stays within it.
  Bytes coded = CompressBytes(Bytes(1000000, 'x'));
  EXPECT_TRUE(QrzLengthPossible(1000000, coded.size()));
}

}  // namespace
}  // namespace morvek
