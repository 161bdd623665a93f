#include "codec/codec_threads.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "codec/codec_encoder.h"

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

// The blocks in flight: read, being searched or waiting for the coder.
constexpr int kSlots = 4;

struct Slot {
  InputBlock in;
  std::vector<Found> found;
  std::array<std::uint8_t, 256> owner{};  // the deal from this block on
  bool redeal = false;  // the trees change hands before this block
  int arrived = 0;      // finders waiting for that
  bool redealt = false;
  int finished = 0;     // finders done with the block
};

void Redeal(std::vector<std::unique_ptr<Finder>>& finders, const std::array<std::uint8_t, 256>& from,
            const std::array<std::uint8_t, 256>& to);

// The finders and their threads. Each goes through the blocks at its own pace, so that
// one with much work in a block catches up in the next; they all meet only where the
// trees change hands, and the last to arrive there moves them.
class Crew {
 public:
  Crew(int n, std::uint32_t block) {
    for (Slot& slot : slots_) {
      slot.in.bytes.resize(std::size_t{block} + kLookAhead - 1);
      slot.found.resize(block);
    }
    for (int i = 0; i < n; ++i) finders_.push_back(std::make_unique<Finder>());
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Loop(i); });
  }
  ~Crew() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // The slot of block j. The coder may reuse it once block j - kSlots is coded.
  Slot& operator[](std::uint64_t j) { return slots_[j % kSlots]; }

  // Block j may be searched (its slot is filled).
  void Publish() {
    {
      std::lock_guard lock(mutex_);
      ++published_;
    }
    changed_.notify_all();
  }
  // True once every finder is done with block j; waits at most timeout.
  bool WaitFor(std::uint64_t j, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    Slot& slot = (*this)[j];
    return finished_.wait_for(lock, timeout, [&] { return slot.finished == Size(); });
  }

 private:
  int Size() const { return static_cast<int>(finders_.size()); }

  void Loop(int i) {
    std::uint64_t j = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return quit_ || j < published_; });
      if (quit_) return;
      Slot& slot = (*this)[j];
      if (slot.redeal) {
        if (++slot.arrived == Size()) {
          Redeal(finders_, dealt_, slot.owner);
          dealt_ = slot.owner;
          slot.redealt = true;
          changed_.notify_all();
        } else {
          changed_.wait(lock, [&] { return quit_ || slot.redealt; });
          if (quit_) return;
        }
      }
      lock.unlock();
      finders_[static_cast<std::size_t>(i)]->Run(slot.in, slot.found.data());
      lock.lock();
      if (++slot.finished == Size()) finished_.notify_all();
      ++j;
    }
  }

  Slot slots_[kSlots];
  std::vector<std::unique_ptr<Finder>> finders_;
  std::vector<std::thread> threads_;
  std::array<std::uint8_t, 256> dealt_{};  // the deal the finders hold
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable finished_;
  std::uint64_t published_ = 0;
  bool quit_ = false;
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

// The largest load a deal gives the finders.
std::uint64_t MostLoad(const std::array<std::uint32_t, 256>& counts, int n,
                       const std::array<std::uint8_t, 256>& owner) {
  std::vector<std::uint64_t> load(static_cast<std::size_t>(n), 0);
  for (int c = 0; c < 256; ++c) load[owner[c]] += counts[c];
  return *std::max_element(load.begin(), load.end());
}

// Moves every tree whose owner changes to its new finder; the finders are all waiting.
void Redeal(std::vector<std::unique_ptr<Finder>>& finders, const std::array<std::uint8_t, 256>& from,
            const std::array<std::uint8_t, 256>& to) {
  // Every finder holds the same ring; a position in a tree still holds its first byte.
  const std::uint8_t* text = finders[0]->tree.text;
  for (int p = 0; p < kRing; ++p) {
    std::uint8_t c = text[p];
    if (from[c] != to[c] && finders[from[c]]->tree.Holds(p)) {
      finders[from[c]]->tree.MoveNode(p, finders[to[c]]->tree);
    }
  }
  for (int c = 0; c < 256; ++c) {
    if (from[c] != to[c]) finders[from[c]]->tree.MoveRoot(static_cast<std::uint8_t>(c), finders[to[c]]->tree);
  }
  for (std::size_t i = 0; i < finders.size(); ++i) {
    for (int c = 0; c < 256; ++c) finders[i]->owned[c] = to[c] == i;
  }
}

}  // namespace

CodecResult EncodeThreaded(Source& source, std::uint32_t size, Sink& sink,
                           CodecObserver* observer, int threads, std::uint32_t block) {
  threads = std::clamp(threads, 1, kMaxCodecThreads);
  block = std::max(block, 1u);
  auto writer = std::make_unique<ByteWriter>(sink);
  PutLength(*writer, size);
  if (size == 0) return writer->Flush() ? CodecResult::kDone : CodecResult::kWriteFailed;

  auto reader = std::make_unique<ByteReader>(source, size);
  auto coder = std::make_unique<SymbolCoder>();
  coder->model.Reset();
  BitWriter bits(*writer);
  PumpTimer pump(observer);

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
      if (writer->Failed() || pump.Cancelled()) return false;
    }
    return true;
  };

  Crew crew(threads, block);
  std::array<std::uint32_t, 256> counts{};
  std::array<std::uint8_t, 256> planned{};  // the deal of the last block handed out
  std::uint64_t filled = 0;
  std::uint64_t coded = 0;
  bool input_done = false;
  for (;;) {
    // Read ahead as far as the slots go; deal the trees out again only where the deal
    // in force would load one finder more than 1.5 times as much as a new one (every
    // new deal makes the finders wait for each other).
    while (!input_done && filled < coded + kSlots) {
      Slot& slot = crew[filled];
      fill(slot.in, filled == 0 ? nullptr : &crew[filled - 1].in);
      if (slot.in.count == 0) {
        input_done = true;
        break;
      }
      count(slot.in, counts);
      if (filled == 0) counts[' '] += kLookAhead;  // the positions added before the first
      std::array<std::uint8_t, 256> dealt = planned;
      Deal(counts, threads, dealt);
      slot.redeal = filled == 0 || MostLoad(counts, threads, planned) * 2 >
                                       MostLoad(counts, threads, dealt) * 3;
      if (slot.redeal) planned = dealt;
      slot.owner = planned;
      slot.arrived = 0;
      slot.redealt = false;
      slot.finished = 0;
      crew.Publish();
      ++filled;
    }
    if (coded == filled) break;
    while (!crew.WaitFor(coded, PumpTimer::kPumpInterval)) {
      pump.Pump();
      if (pump.Cancelled()) return CodecResult::kCancelled;
    }
    const Slot& slot = crew[coded];
    // (On a failed write the crew finishes the blocks it is on before it is let go.)
    if (!code(slot.found.data(), slot.in.start, slot.in.count)) {
      return pump.Cancelled() ? CodecResult::kCancelled : CodecResult::kWriteFailed;
    }
    ++coded;
  }
  bits.Flush();
  if (!writer->Flush()) return CodecResult::kWriteFailed;
  if (reader->Failed() || consumed != size) return CodecResult::kReadFailed;
  return CodecResult::kDone;
}

}  // namespace morvek::qrz
