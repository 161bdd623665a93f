#include "morvek/backup/codec_threads.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "morvek/backup/codec_encoder.h"

namespace morvek::qrz {
namespace {

// What the owner of a position found there: TreeAdd's score above 8 bits, the position's
// byte (the literal, should no match be taken) below.
using Found = std::uint32_t;

// The positions [start, start + count) of the input and its bytes from start on, as far
// as the ring takes them while these positions are added (59 beyond) and the input goes.
struct InputBlock {
  std::vector<std::uint8_t> bytes;
  std::uint32_t start = 0;
  std::uint32_t count = 0;
  std::uint32_t have = 0;
};

// One thread's match trees with its own copy of the ring.
struct Finder {
  MatchTree tree;
  std::array<bool, 256> owned{};  // the first bytes whose trees it holds
  int s = 0;                      // the ring position the next input byte goes to
  int r = kFirstPosition;         // the position being added

  Finder() { tree.Reset(); }

  void Run(const InputBlock& in, Found* found) {
    const std::uint8_t* bytes = in.bytes.data();
    std::uint32_t i = 0;
    if (in.start == 0) {
      // The serial coder's start: spaces, zeros, the first 60 bytes, and the 60
      // positions before the first one added.
      std::memset(tree.text, ' ', kFirstPosition);
      std::memset(tree.text + kFirstPosition, 0, sizeof tree.text - kFirstPosition);
      std::memcpy(tree.text + kFirstPosition, bytes,
                  std::min<std::uint32_t>(in.have, kLookAhead));
      if (owned[' ']) {
        for (int k = 1; k <= kLookAhead; ++k) tree.Add(kFirstPosition - k);
      }
      if (owned[bytes[0]]) found[0] = static_cast<Found>(tree.Add(r)) << 8 | bytes[0];
      i = 1;
    }
    for (; i < in.count; ++i) {
      tree.Remove(s);
      if (i + (kLookAhead - 1) < in.have) tree.Store(s, bytes[i + (kLookAhead - 1)]);
      s = (s + 1) & (kRing - 1);
      r = (r + 1) & (kRing - 1);
      std::uint8_t c = bytes[i];
      if (owned[c]) found[i] = static_cast<Found>(tree.Add(r)) << 8 | c;
    }
  }
};

// The finders and their threads: each block is started on all of them at once.
class Crew {
 public:
  explicit Crew(int n) {
    for (int i = 0; i < n; ++i) finders_.push_back(std::make_unique<Finder>());
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Loop(i); });
  }
  ~Crew() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  int Size() const { return static_cast<int>(finders_.size()); }
  Finder& operator[](int i) { return *finders_[static_cast<std::size_t>(i)]; }

  void Start(const InputBlock& in, Found* found) {
    {
      std::lock_guard lock(mutex_);
      block_ = &in;
      found_ = found;
      pending_ = Size();
      ++generation_;
    }
    start_.notify_all();
  }
  // True once every finder is done with the block; waits at most timeout.
  bool WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [this] { return pending_ == 0; });
  }

 private:
  void Loop(int i) {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      start_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      const InputBlock* in = block_;
      Found* found = found_;
      lock.unlock();
      finders_[static_cast<std::size_t>(i)]->Run(*in, found);
      lock.lock();
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::unique_ptr<Finder>> finders_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  bool quit_ = false;
  const InputBlock* block_ = nullptr;
  Found* found_ = nullptr;
};

// Deals the first bytes out, the most frequent first, each to the least loaded finder.
// A byte that does not occur stays where it is, so its tree need not move.
void Deal(const std::array<std::uint32_t, 256>& counts, int n, std::array<std::uint8_t, 256>& owner) {
  std::array<std::uint16_t, 256> order;
  std::iota(order.begin(), order.end(), std::uint16_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint16_t a, std::uint16_t b) { return counts[a] > counts[b]; });
  std::vector<std::uint64_t> load(static_cast<std::size_t>(n), 0);
  for (std::uint16_t c : order) {
    if (counts[c] == 0) break;
    auto least = std::min_element(load.begin(), load.end());
    owner[c] = static_cast<std::uint8_t>(least - load.begin());
    *least += counts[c];
  }
}

// Moves every tree whose owner changes to its new finder; the finders are all waiting.
void Redeal(Crew& crew, const std::array<std::uint8_t, 256>& from,
            const std::array<std::uint8_t, 256>& to) {
  // Every finder holds the same ring; a position in a tree still holds its first byte.
  const std::uint8_t* text = crew[0].tree.text;
  for (int p = 0; p < kRing; ++p) {
    std::uint8_t c = text[p];
    if (from[c] != to[c] && crew[from[c]].tree.Holds(p)) {
      crew[from[c]].tree.MoveNode(p, crew[to[c]].tree);
    }
  }
  for (int c = 0; c < 256; ++c) {
    if (from[c] != to[c]) crew[from[c]].tree.MoveRoot(static_cast<std::uint8_t>(c), crew[to[c]].tree);
  }
  for (int i = 0; i < crew.Size(); ++i) {
    for (int c = 0; c < 256; ++c) crew[i].owned[c] = to[c] == i;
  }
}

}  // namespace

CodecResult EncodeThreaded(Source& source, std::uint32_t size, Sink& sink,
                           CodecObserver* observer, int threads, std::uint32_t block) {
  threads = std::clamp(threads, 1, kMaxCodecThreads);
  block = std::max(block, 1u);
  auto writer = std::make_unique<ByteWriter>(sink);
  PutLength(*writer, size);
  if (size == 0) return writer->Flush() ? CodecResult::Done : CodecResult::WriteFailed;

  auto reader = std::make_unique<ByteReader>(source, size);
  auto coder = std::make_unique<SymbolCoder>();
  coder->model.Reset();
  BitWriter bits(*writer);
  PumpTimer pump(observer);

  // Two blocks and their findings: the finders work on one while the other is read
  // and coded.
  InputBlock blocks[2];
  std::vector<Found> found[2];
  for (int b = 0; b < 2; ++b) {
    blocks[b].bytes.resize(std::size_t{block} + kLookAhead - 1);
    found[b].resize(block);
  }
  std::uint64_t end = UINT64_MAX;  // the input's length once its end has been read
  auto fill = [&](InputBlock& in, const InputBlock* previous) {
    std::uint32_t kept = 0;
    in.start = 0;
    if (previous != nullptr) {
      in.start = previous->start + previous->count;
      kept = previous->have - previous->count;
      std::memcpy(in.bytes.data(), previous->bytes.data() + previous->count, kept);
    }
    std::size_t room = in.bytes.size() - kept;
    std::size_t got = room > 0 && end == UINT64_MAX ? reader->Get(in.bytes.data() + kept, room) : 0;
    in.have = kept + static_cast<std::uint32_t>(got);
    in.count = std::min(in.have, block);
    if (got < room && end == UINT64_MAX) end = std::uint64_t{in.start} + in.have;
  };
  auto count = [](const InputBlock& in, std::array<std::uint32_t, 256>& counts) {
    counts.fill(0);
    for (std::uint32_t i = 0; i < in.count; ++i) ++counts[in.bytes[i]];
  };

  std::uint32_t next = 0;  // where the next symbol starts
  std::uint32_t consumed = 0;
  std::uint32_t threshold = 0;
  // Codes the symbols that start in positions [start, start + n).
  auto code = [&](const Found* f, std::uint32_t start, std::uint32_t n) {
    const std::uint32_t stop = start + n;
    while (next < stop) {
      Found x = f[next - start];
      std::uint64_t m = x >> 20;
      if (m > end - next) m = end - next;
      if (m < kMinMatch) {
        m = 1;
        coder->PutSymbol(bits, static_cast<int>(x & 0xFF));
      } else {
        coder->PutSymbol(bits, static_cast<int>(m) + 253);
        SymbolCoder::PutPosition(bits, kRing - 1 - static_cast<int>((x >> 8) & (kRing - 1)));
      }
      next += static_cast<std::uint32_t>(m);
      consumed = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::uint64_t{next} + kLookAhead));
      if (consumed > threshold) {
        if (observer != nullptr) observer->OnProgress(consumed, size);
        threshold += kCompressProgressStep;
      }
      pump.Step();
      if (writer->Failed()) return false;
    }
    return true;
  };

  Crew crew(threads);
  std::array<std::uint32_t, 256> counts{};
  std::array<std::uint8_t, 256> owner{};
  fill(blocks[0], nullptr);
  if (blocks[0].count > 0) {
    count(blocks[0], counts);
    counts[' '] += kLookAhead;  // the positions added before the first
    std::array<std::uint8_t, 256> first = owner;
    Deal(counts, threads, first);
    Redeal(crew, owner, first);
    owner = first;
    crew.Start(blocks[0], found[0].data());
    int current = 0;
    std::uint32_t previous_start = 0;
    std::uint32_t previous_count = 0;
    for (;;) {
      InputBlock& following = blocks[current ^ 1];
      fill(following, &blocks[current]);
      count(following, counts);
      // (On a failed write the crew finishes its block before it is let go.)
      if (previous_count > 0 && !code(found[current ^ 1].data(), previous_start, previous_count)) {
        return CodecResult::WriteFailed;
      }
      while (!crew.WaitFor(PumpTimer::kPumpInterval)) pump.Pump();
      previous_start = blocks[current].start;
      previous_count = blocks[current].count;
      if (following.count == 0) break;
      std::array<std::uint8_t, 256> dealt = owner;
      Deal(counts, threads, dealt);
      Redeal(crew, owner, dealt);
      owner = dealt;
      crew.Start(following, found[current ^ 1].data());
      current ^= 1;
    }
    if (!code(found[current].data(), previous_start, previous_count)) return CodecResult::WriteFailed;
  }
  bits.Flush();
  if (!writer->Flush()) return CodecResult::WriteFailed;
  if (reader->Failed() || consumed != size) return CodecResult::ReadFailed;
  return CodecResult::Done;
}

}  // namespace morvek::qrz
