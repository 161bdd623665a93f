// The encoder with its match finding on several threads against the serial coder: the
// same stream, bit for bit, for any number of threads and any block size.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codec/codec.h"
#include "codec/codec_engine.h"
#include "codec/codec_threads.h"
#include "codec_data.h"

namespace morvek::test {
namespace {

struct Coded {
  CodecResult result;
  Bytes bytes;
  bool operator==(const Coded&) const = default;
};

// size may claim more than data holds (a source that ends early).
Coded Serial(const Bytes& data, std::uint32_t size) {
  qrz::MemorySource source(data);
  Coded c{CodecResult::kDone, {}};
  qrz::MemorySink sink(c.bytes);
  c.result = qrz::Encode(source, size, sink, nullptr, 1);
  return c;
}

Coded Threaded(const Bytes& data, std::uint32_t size, int threads, std::uint32_t block) {
  qrz::MemorySource source(data);
  Coded c{CodecResult::kDone, {}};
  qrz::MemorySink sink(c.bytes);
  c.result = qrz::EncodeThreaded(source, size, sink, nullptr, threads, block);
  return c;
}

// One byte nearly everywhere: one tree holds nearly every position, one thread does
// nearly all the work.
Bytes MostlyOne(std::size_t n, std::uint8_t c, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n, c);
  for (auto& x : b) {
    if (rng() % 40 == 0) x = static_cast<std::uint8_t>(rng());
  }
  return b;
}

struct Case {
  std::string name;
  Bytes data;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"100 spaces", Bytes(100, ' ')},
      {"abc six times", Repeat("abc", 18)},
      {"run of x", Bytes(100000, 'x')},
      {"run of zeros", Bytes(70000, 0)},
      {"run of spaces", Bytes(9000, ' ')},
      {"spaces then zeros", Concat({Bytes(4100, ' '), Bytes(200, 0), Bytes(50, ' ')})},
      {"mostly a", MostlyOne(150000, 'a', 1)},
      {"mostly spaces", MostlyOne(30000, ' ', 2)},
      {"period abcdefg", Repeat("abcdefg", 20001)},
      {"ends inside a match", Concat({TextBytes(5000, 3), Repeat("0123456789", 100)})},
      {"random", RandomBytes(50000, 7)},
      {"records", RecordBytes(200000, 3)},
      {"binary", BinaryBytes(100000, 5)},
      {"mixed", Concat({TextBytes(30000, 1), RandomBytes(5000, 2), Bytes(3000, ' '),
                        RecordBytes(30000, 4), BinaryBytes(20000, 6)})},
  };
  for (std::size_t n : {2u, 59u, 60u, 61u, 119u, 4035u, 4036u, 4095u, 4096u, 4097u, 4155u, 8193u}) {
    cases.push_back({"text " + std::to_string(n), TextBytes(n, static_cast<std::uint32_t>(n))});
  }
  return cases;
}

TEST(QrzThreads, SameStreamAsTheSerialCoder) {
  struct Split {
    int threads;
    std::uint32_t block;
  };
  // Blocks around the look-ahead and the ring, and the default; blocks shorter than the
  // ring only on the shorter inputs.
  const Split splits[] = {{1, qrz::kMatchBlock}, {2, 4096}, {3, 4097}, {8, qrz::kMatchBlock},
                          {8, 1000},             {5, 59},   {4, 61}};
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto size = static_cast<std::uint32_t>(c.data.size());
    const Coded serial = Serial(c.data, size);
    ASSERT_EQ(serial.result, CodecResult::kDone);
    for (const Split& split : splits) {
      if (split.block < 4096 && size > 20000) continue;
      SCOPED_TRACE(std::to_string(split.threads) + " threads, block " + std::to_string(split.block));
      ASSERT_EQ(Threaded(c.data, size, split.threads, split.block), serial);
    }
    ASSERT_EQ(CompressBytes(c.data, 4), serial.bytes);
  }
}

// Random and adversarial inputs of random lengths, threads and blocks, seeded.
TEST(QrzThreads, SeededRandomComparison) {
  std::mt19937 rng(20261224);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::size_t n = rng() % 4 == 0 ? 4096 * (1 + rng() % 3) + rng() % 121 - 60 : rng() % 6000;
    auto seed = static_cast<std::uint32_t>(rng());
    Bytes data;
    switch (round % 6) {
      case 0: data = RandomBytes(n, seed); break;
      case 1: data = TextBytes(n, seed); break;
      case 2: data = MostlyOne(n, static_cast<std::uint8_t>(seed), seed); break;
      case 3: data = Bytes(n, static_cast<std::uint8_t>(seed % 3 == 0 ? ' ' : seed)); break;
      case 4: data = RecordBytes(n, seed); break;
      default: data = Concat({TextBytes(n / 2, seed), Repeat("the board ", n - n / 2)}); break;
    }
    int threads = 1 + static_cast<int>(rng() % 9);
    std::uint32_t block = 1 + rng() % (rng() % 2 ? 200u : 10000u);
    const auto size = static_cast<std::uint32_t>(data.size());
    ASSERT_EQ(Threaded(data, size, threads, block), Serial(data, size))
        << n << " bytes, " << threads << " threads, block " << block;
  }
}

TEST(QrzThreads, SameStreamOnTheBenchmarkCorpus) {
  const Bytes corpus = CodecCorpus();
  EXPECT_EQ(CompressBytes(corpus, 8), CompressBytes(corpus, 1));
}

// A source that ends before the stated size: ReadFailed, and the stream of what was read,
// as the serial coder writes it.
TEST(QrzThreads, SourceEndingEarlyIsAFailureLikeTheSerialOne) {
  for (std::size_t n : {0u, 30u, 5000u, 300000u}) {
    SCOPED_TRACE(n);
    Bytes data = TextBytes(n, 9);
    const Coded serial = Serial(data, static_cast<std::uint32_t>(n + 100));
    ASSERT_EQ(serial.result, CodecResult::kReadFailed);
    EXPECT_EQ(Threaded(data, static_cast<std::uint32_t>(n + 100), 3, 4096), serial);
  }
}

class FailingSink : public qrz::Sink {
 public:
  bool Write(const std::uint8_t*, std::size_t) override { return false; }
};

TEST(QrzThreads, WriteFailureEndsTheRun) {
  Bytes data = TextBytes(400000, 2);
  qrz::MemorySource source(data);
  FailingSink sink;
  EXPECT_EQ(
      qrz::EncodeThreaded(source, static_cast<std::uint32_t>(data.size()), sink, nullptr, 4, 65536),
      CodecResult::kWriteFailed);
}

}  // namespace
}  // namespace morvek::test

namespace morvek::test {
namespace {

// An observer that asks to stop at its first pump: both coders end with Cancelled.
class StopAtOnce : public CodecObserver {
 public:
  void OnPump() override { ++pumps; }
  bool Cancelled() override { return true; }
  int pumps = 0;
};

TEST(QrzThreads, CancelledAtAPumpStopsBothCoders) {
  Bytes data = RecordBytes(3 << 20, 8);
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    qrz::MemorySource source(data);
    Bytes out;
    qrz::MemorySink sink(out);
    StopAtOnce stop;
    CodecResult result =
        threads == 1 ? qrz::Encode(source, static_cast<std::uint32_t>(data.size()), sink, &stop, 1)
                     : qrz::EncodeThreaded(source, static_cast<std::uint32_t>(data.size()), sink,
                                           &stop, threads, 65536);
    EXPECT_EQ(result, CodecResult::kCancelled);
    EXPECT_EQ(stop.pumps, 1);
  }
}

}  // namespace
}  // namespace morvek::test
