// Damaged and random streams, seeded so every run sees the same cases, and the corpus of
// inputs that once misbehaved under the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "codec/codec.h"
#include "codec_data.h"
#include "fuzz_check.h"

namespace morvek::test {
namespace {

TEST(QrzFuzz, SeededDamagedStreams) {
  std::mt19937 rng(20261222);
  Bytes valid = CompressBytes(TextBytes(6000, 5));
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Bytes case_bytes;
    switch (round % 4) {
      case 0:  // random bytes, header included
        case_bytes = RandomBytes(rng() % 300, static_cast<std::uint32_t>(rng()));
        break;
      case 1: {  // a valid stream cut anywhere
        case_bytes = valid;
        case_bytes.resize(rng() % valid.size());
        break;
      }
      case 2: {  // a valid stream with a few bytes changed
        case_bytes = valid;
        for (int k = 0; k < 3; ++k) case_bytes[4 + rng() % (valid.size() - 4)] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        break;
      }
      default: {  // a valid header, random bytes behind it, perhaps a huge length
        case_bytes = RandomBytes(rng() % 2000, static_cast<std::uint32_t>(rng()));
        if (case_bytes.size() < 4) case_bytes.resize(4);
        std::uint32_t length = rng() % 2 ? 0xFFFFFFF0u : rng() % 70000;
        for (int i = 0; i < 4; ++i) case_bytes[i] = static_cast<std::uint8_t>(length >> (8 * i));
        break;
      }
    }
    ASSERT_EQ(CheckQrzInput(case_bytes), "");
  }
}

TEST(QrzFuzz, CorpusOfOldFaults) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QRZ_CORPUS_DIR)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    Bytes data((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(CheckQrzInput(data), "");
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace morvek::test
