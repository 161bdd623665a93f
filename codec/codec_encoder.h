#pragma once
// What the serial and the threaded encoder share: the start of the ring, the progress
// step, the message pump timer and the symbol coder (the adaptive model and the
// position code on a bit writer).
#include <chrono>
#include <cstdint>

#include "codec/codec.h"
#include "codec/codec_io.h"
#include "codec/codec_model.h"
#include "codec/codec_position.h"
#include "codec/codec_tree.h"

namespace morvek::qrz {

constexpr int kFirstPosition = kRing - kLookAhead;  // 4036: where the first byte goes
constexpr std::uint32_t kCompressProgressStep = 4096;

// Lets the observer pump once kPumpInterval has passed; the clock is read only every
// kStepsPerClockCheck steps, as reading it costs more than a coding step.
class PumpTimer {
 public:
  static constexpr int kStepsPerClockCheck = 64;
  static constexpr auto kPumpInterval = std::chrono::milliseconds(4);

  explicit PumpTimer(CodecObserver* observer)
      : observer_(observer), last_(std::chrono::steady_clock::now()) {}
  void Step() {
    if (observer_ == nullptr || --countdown_ > 0) return;
    countdown_ = kStepsPerClockCheck;
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < kPumpInterval) return;
    Pump();
  }
  // Pumps now, whatever the time.
  void Pump() {
    if (observer_ == nullptr) return;
    observer_->OnPump();
    cancelled_ = cancelled_ || observer_->Cancelled();
    last_ = std::chrono::steady_clock::now();
  }
  // Whether the observer asked to stop at a pump.
  bool Cancelled() const { return cancelled_; }

 private:
  CodecObserver* observer_;
  std::chrono::steady_clock::time_point last_;
  int countdown_ = kStepsPerClockCheck;
  bool cancelled_ = false;
};

struct SymbolCoder {
  Model model;

  // PutSymbol: the path from the root to the leaf of s, a 1 for each odd node.
  void PutSymbol(BitWriter& bits, int s) {
    std::uint16_t up[kMaxDepth];
    int depth = 0;
    std::uint64_t code = 0;  // the path, the leaf's bit lowest
    for (int k = model.parent[s + kNodes]; k != kRoot; k = model.parent[k]) {
      if (depth < 64) code |= static_cast<std::uint64_t>(k & 1) << depth;
      up[depth++] = static_cast<std::uint16_t>(k);
    }
    if (depth <= 32) {
      bits.Put(depth, static_cast<std::uint32_t>(code));
    } else {
      for (int n = depth - 1; n >= 0; --n) bits.Put(1, up[n] & 1u);
    }
    model.CountAlong(s, up, depth);
  }

  // PutPosition: the code of the upper 6 bits, then the lower 6 bits.
  static void PutPosition(BitWriter& bits, int p) {
    int u = p >> 6;
    int length = kPositionCode.length[u];
    std::uint32_t code = static_cast<std::uint32_t>(kPositionCode.code[u]) >> (8 - length);
    bits.Put(length + 6, (code << 6) | static_cast<std::uint32_t>(p & 63));
  }
};

// The header: the original's length, least significant byte first.
inline void PutLength(ByteWriter& writer, std::uint32_t size) {
  std::uint8_t header[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                            static_cast<std::uint8_t>(size >> 16),
                            static_cast<std::uint8_t>(size >> 24)};
  writer.Put(header, sizeof header);
}

}  // namespace morvek::qrz
