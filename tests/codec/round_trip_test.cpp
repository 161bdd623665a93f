// Round trips over inputs that reach the hard places of the format, each stream compared
// with the step-by-step reference coder.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "codec/codec.h"
#include "codec/codec_io.h"
#include "codec_data.h"
#include "reference_codec.h"

namespace morvek::test {
namespace {

struct Case {
  std::string name;
  Bytes data;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Around the look-ahead and the ring, with the initial spaces and the zeros behind
  // the ring in play.
  for (std::size_t n : {2u, 3u, 59u, 60u, 61u, 119u, 4035u, 4036u, 4095u, 4096u, 4097u, 4155u, 8193u}) {
    cases.push_back({"text " + std::to_string(n), TextBytes(n, static_cast<std::uint32_t>(n))});
  }
  cases.push_back({"zeros 70", Bytes(70, 0)});
  cases.push_back({"spaces then zeros", Concat({Bytes(4100, ' '), Bytes(200, 0), Bytes(50, ' ')})});
  cases.push_back({"run of x 10000", Bytes(10000, 'x')});
  cases.push_back({"run of 0xFF 5000", Bytes(5000, 0xFF)});
  for (const char* unit : {"ab", "abc", "abcdefg", "0123456789abcdef0123456789abcdefXY"}) {
    cases.push_back({std::string("period ") + unit, Repeat(unit, 9001)});
  }
  Bytes ramp;
  for (int k = 0; k < 40; ++k)
    for (int v = 0; v < 256; ++v) ramp.push_back(static_cast<std::uint8_t>(v));
  cases.push_back({"all byte values", ramp});
  // Literals only: about 32,454 symbols per model rebuild, passed three times.
  cases.push_back({"random 110000", RandomBytes(110000, 7)});
  cases.push_back({"records 200000", RecordBytes(200000, 3)});
  cases.push_back({"binary 150000", BinaryBytes(150000, 5)});
  cases.push_back({"text 300000", TextBytes(300000, 11)});
  cases.push_back({"mixed", Concat({TextBytes(30000, 1), RandomBytes(5000, 2), Bytes(3000, ' '),
                                    RecordBytes(30000, 4), BinaryBytes(20000, 6)})});
  return cases;
}

TEST(QrzRoundTrip, MatchesReferenceAndExpandsBack) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes coded = CompressBytes(c.data);
    ASSERT_EQ(coded, ReferenceCompress(c.data));
    ASSERT_EQ(ExpandBytes(coded), c.data);
  }
}

// Codes of the model can be longer than 16 bits (up to about 20 with weights below
// 0x8000): the bit buffers take fields of 1 to 32 bits in any mix.
TEST(QrzBits, FieldsOfAnyLengthUpTo32) {
  std::mt19937 rng(99);
  std::vector<std::pair<int, std::uint32_t>> fields;
  Bytes expected;
  int pending = 0;
  std::uint8_t byte = 0;
  for (int i = 0; i < 5000; ++i) {
    int n = 1 + static_cast<int>(rng() % 32);
    std::uint32_t v = static_cast<std::uint32_t>(rng()) >> (32 - n);
    fields.emplace_back(n, v);
    for (int b = n - 1; b >= 0; --b) {
      byte = static_cast<std::uint8_t>(byte << 1 | ((v >> b) & 1));
      if (++pending == 8) {
        expected.push_back(byte);
        pending = 0;
      }
    }
  }
  if (pending > 0) expected.push_back(static_cast<std::uint8_t>(byte << (8 - pending)));

  Bytes written;
  qrz::MemorySink sink(written);
  auto out = std::make_unique<qrz::ByteWriter>(sink);
  qrz::BitWriter bits(*out);
  for (auto [n, v] : fields) bits.Put(n, v);
  bits.Flush();
  out->Flush();
  ASSERT_EQ(written, expected);

  qrz::MemorySource source(written);
  auto in = std::make_unique<qrz::ByteReader>(source, written.size());
  qrz::BitReader read(*in);
  for (auto [n, v] : fields) ASSERT_EQ(read.Take(n), v);
  EXPECT_EQ(read.Take(32), 0u);  // past the end: 0 bits
}

}  // namespace
}  // namespace morvek::test
