// The .qrz codec beside zlib (levels 6 and 1) on one mixed corpus of about 20 MB made in
// code: text, database-like records, code-like binaries and some random bytes, in pieces
// of 1 MB. Compression with 1, 2, 4 and 8 match-finding threads. Throughput is counted
// in bytes of the original, against wall-clock time.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "codec/codec.h"
#include "codec_data.h"

namespace {

using morvek::test::Bytes;

const Bytes& Corpus() {
  static const Bytes corpus = morvek::test::CodecCorpus();
  return corpus;
}

void Report(benchmark::State& state, std::size_t compressed) {
  const Bytes& corpus = Corpus();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
  state.counters["original"] = static_cast<double>(corpus.size());
  state.counters["compressed"] = static_cast<double>(compressed);
  state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(corpus.size());
}

// The argument is the number of match-finding threads, 1 the serial coder. Every
// stream is held to the serial one.
void BM_QrzCompress(benchmark::State& state) {
  const Bytes& corpus = Corpus();
  static const Bytes serial = morvek::CompressBytes(corpus, 1);
  const int threads = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    Bytes coded = morvek::CompressBytes(corpus, threads);
    size = coded.size();
    benchmark::DoNotOptimize(coded.data());
    if (coded != serial) state.SkipWithError("stream differs from the serial coder's");
  }
  Report(state, size);
}

void BM_QrzExpand(benchmark::State& state) {
  const Bytes coded = morvek::CompressBytes(Corpus());
  for (auto _ : state) {
    Bytes plain = morvek::ExpandBytes(coded);
    benchmark::DoNotOptimize(plain.data());
    if (plain.size() != Corpus().size()) state.SkipWithError("size differs");
  }
  Report(state, coded.size());
}

Bytes Deflate(const Bytes& in, int level) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level);
  out.resize(size);
  return out;
}

void BM_ZlibCompress(benchmark::State& state) {
  const Bytes& corpus = Corpus();
  std::size_t size = 0;
  for (auto _ : state) {
    Bytes coded = Deflate(corpus, static_cast<int>(state.range(0)));
    size = coded.size();
    benchmark::DoNotOptimize(coded.data());
  }
  Report(state, size);
}

void BM_ZlibExpand(benchmark::State& state) {
  const Bytes& corpus = Corpus();
  const Bytes coded = Deflate(corpus, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Bytes plain(corpus.size());
    uLongf size = static_cast<uLongf>(plain.size());
    uncompress(plain.data(), &size, coded.data(), static_cast<uLong>(coded.size()));
    benchmark::DoNotOptimize(plain.data());
  }
  Report(state, coded.size());
}

BENCHMARK(BM_QrzCompress)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_ZlibCompress)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_QrzExpand)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ZlibExpand)->Arg(6)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
