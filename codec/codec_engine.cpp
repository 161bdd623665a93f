#include "codec/codec_engine.h"

#include <cstring>
#include <memory>

#include "codec/codec_encoder.h"
#include "codec/codec_threads.h"

namespace morvek::qrz {
namespace {

constexpr std::uint32_t kExpandProgressStep = 8192;

struct Encoder {
  SymbolCoder coder;
  MatchTree tree;
};

struct Decoder {
  Model model;
  // The last 4,096 bytes written (the ring, oldest first) followed by the bytes of the
  // current block; a match copies from up to 4,096 bytes back. A match may start just
  // before the end of the block and copies in pieces of 8 bytes.
  std::uint8_t window[kRing + kBlock + kLookAhead + 8];

  // The top kTopBits levels of the tree as a table: for each value of the next
  // kTopBits bits, the nodes passed on the way down (at most kTopBits, the leaf or the
  // node at that depth last) and what the last one leads to. Built when first needed
  // after the children of one of its nodes changed.
  static constexpr int kTopBits = 4;
  struct TopEntry {
    std::uint16_t path[kTopBits];  // from the end: path[kTopBits - 1] is the root's child
    std::uint16_t next;            // child of the last node: kNodes + symbol at a leaf
    std::uint8_t depth;
  };
  TopEntry top[1 << kTopBits];
  std::uint16_t top_nodes[2 << kTopBits];  // the nodes marked watched for the table
  int top_node_count = 0;

  void BuildTop() {
    for (int n = 0; n < top_node_count; ++n) model.watched[top_nodes[n]] = 0;
    top_node_count = 0;
    top_nodes[top_node_count++] = kRoot;
    model.watched[kRoot] = 1;
    for (unsigned v = 0; v < (1u << kTopBits); ++v) {
      TopEntry& e = top[v];
      unsigned c = model.child[kRoot];
      int depth = 0;
      do {
        unsigned node = c + ((v >> (kTopBits - 1 - depth)) & 1u);
        e.path[kTopBits - 1 - depth++] = static_cast<std::uint16_t>(node);
        c = model.child[node];
        if (model.watched[node] == 0) {
          model.watched[node] = 1;
          top_nodes[top_node_count++] = static_cast<std::uint16_t>(node);
        }
      } while (c < static_cast<unsigned>(kNodes) && depth < kTopBits);
      e.next = static_cast<std::uint16_t>(c);
      e.depth = static_cast<std::uint8_t>(depth);
    }
    model.watched_changed = false;
  }

  // GetSymbol: walk from the root, one bit per level, to a leaf; the top levels at once.
  int GetSymbol(BitReader& bits) {
    if (model.watched_changed) BuildTop();
    std::uint16_t down[kMaxDepth];  // filled from the end: the leaf ends up first
    std::uint32_t peek = bits.Peek32();
    const TopEntry& e = top[peek >> (32 - kTopBits)];
    std::memcpy(&down[kMaxDepth - kTopBits], e.path, sizeof e.path);
    unsigned depth = e.depth;
    unsigned c = e.next;
    bits.Skip(static_cast<int>(depth));
    while (c < static_cast<unsigned>(kNodes)) {
      peek = bits.Peek32();
      unsigned used = 0;
      do {
        unsigned node = c + (peek >> 31);
        peek <<= 1;
        ++used;
        down[kMaxDepth - 1 - depth++] = static_cast<std::uint16_t>(node);
        c = model.child[node];
      } while (c < static_cast<unsigned>(kNodes) && used < 32);
      bits.Skip(static_cast<int>(used));
    }
    int symbol = static_cast<int>(c) - kNodes;
    model.CountAlong(symbol, &down[kMaxDepth - depth], static_cast<int>(depth));
    return symbol;
  }

  // GetPosition: 8 bits give the upper part and its code length; the 6 bits after the
  // code are the lower part.
  static int GetPosition(BitReader& bits) {
    std::uint32_t peek = bits.Peek32();
    int first = static_cast<int>(peek >> 24);
    int length = kPositionCode.upper_length[first];
    bits.Skip(length + 6);
    return kPositionCode.upper[first] << 6 | static_cast<int>((peek >> (26 - length)) & 63u);
  }
};

}  // namespace

CodecResult Encode(Source& source, std::uint32_t size, Sink& sink, CodecObserver* observer,
                   int threads) {
  if (threads > 1 && size >= kThreadedMinimum) {
    return EncodeThreaded(source, size, sink, observer, threads);
  }
  auto writer = std::make_unique<ByteWriter>(sink);
  PutLength(*writer, size);
  if (size == 0) return writer->Flush() ? CodecResult::kDone : CodecResult::kWriteFailed;

  auto reader = std::make_unique<ByteReader>(source, size);
  auto enc = std::make_unique<Encoder>();
  Model& model = enc->coder.model;
  MatchTree& tree = enc->tree;
  BitWriter bits(*writer);
  PumpTimer pump(observer);
  model.Reset();
  tree.Reset();
  std::memset(tree.text, ' ', kFirstPosition);
  std::memset(tree.text + kFirstPosition, 0, sizeof tree.text - kFirstPosition);
  int s = 0;
  int r = kFirstPosition;
  int len = static_cast<int>(reader->Get(tree.text + r, kLookAhead));
  std::uint32_t consumed = static_cast<std::uint32_t>(len);
  std::uint32_t threshold = 0;
  for (int i = 1; i <= kLookAhead; ++i) tree.Add(r - i);
  tree.Add(r);
  while (len > 0) {
    int m = tree.match_length;
    if (m > len) m = len;
    if (m < kMinMatch) {
      m = 1;
      enc->coder.PutSymbol(bits, tree.text[r]);
    } else {
      enc->coder.PutSymbol(bits, m + 253);
      SymbolCoder::PutPosition(bits, tree.match_position);
    }
    int i = 0;
    for (; i < m; ++i) {
      int c = reader->Get();
      if (c < 0) break;
      tree.Remove(s);
      tree.Store(s, static_cast<std::uint8_t>(c));
      s = (s + 1) & (kRing - 1);
      r = (r + 1) & (kRing - 1);
      tree.Add(r);
    }
    consumed += static_cast<std::uint32_t>(i);
    if (consumed > threshold) {
      if (observer != nullptr) observer->OnProgress(consumed, size);
      threshold += kCompressProgressStep;
    }
    for (; i < m; ++i) {
      tree.Remove(s);
      s = (s + 1) & (kRing - 1);
      r = (r + 1) & (kRing - 1);
      if (--len > 0) tree.Add(r);
    }
    pump.Step();
    if (writer->Failed()) return CodecResult::kWriteFailed;
    if (pump.Cancelled()) return CodecResult::kCancelled;
  }
  bits.Flush();
  if (!writer->Flush()) return CodecResult::kWriteFailed;
  if (reader->Failed() || consumed != size) return CodecResult::kReadFailed;
  return CodecResult::kDone;
}

CodecResult Decode(Source& source, Sink& sink, CodecObserver* observer, std::uint32_t max_length,
                   bool* header_failed) {
  if (header_failed != nullptr) *header_failed = false;
  auto reader = std::make_unique<ByteReader>(source, UINT64_MAX);
  std::uint8_t header[4] = {0, 0, 0, 0};
  std::size_t header_bytes = reader->Get(header, sizeof header);
  if (reader->Failed()) {
    if (header_failed != nullptr) *header_failed = true;
    return CodecResult::kReadFailed;
  }
  if (header_bytes < sizeof header) return CodecResult::kTruncated;
  std::uint32_t size = static_cast<std::uint32_t>(header[0]) |
                       static_cast<std::uint32_t>(header[1]) << 8 |
                       static_cast<std::uint32_t>(header[2]) << 16 |
                       static_cast<std::uint32_t>(header[3]) << 24;
  if (size > max_length) size = max_length;
  if (size == 0) return CodecResult::kDone;

  auto dec = std::make_unique<Decoder>();
  Model& model = dec->model;
  BitReader bits(*reader);
  model.Reset();
  // Ring positions 0-4035 hold spaces, 4036-4095 zeros: oldest first that is 60 zeros,
  // then the spaces, the next byte going to position 4036.
  std::uint8_t* window = dec->window;
  std::memset(window, 0, kLookAhead);
  std::memset(window + kLookAhead, ' ', kFirstPosition);
  std::uint8_t* out = window + kRing;
  std::uint8_t* const block_end = window + kRing + kBlock;
  bool write_failed = false;
  std::uint32_t produced = 0;
  std::uint32_t threshold = 0;
  auto flush = [&] {
    std::size_t n = static_cast<std::size_t>(out - (window + kRing));
    if (!write_failed && n > 0) write_failed = !sink.Write(window + kRing, n);
    std::memmove(window, out - kRing, kRing);
    out = window + kRing;
  };
  while (produced < size) {
    int c = dec->GetSymbol(bits);
    if (c < 256) {
      *out++ = static_cast<std::uint8_t>(c);
      ++produced;
    } else {
      int distance = Decoder::GetPosition(bits) + 1;
      std::uint32_t length = static_cast<std::uint32_t>(c - 253);
      // Never past the stored length, even when a damaged stream asks for it.
      if (length > size - produced) length = size - produced;
      const std::uint8_t* from = out - distance;
      if (distance >= 8) {
        for (std::uint32_t k = 0; k < length; k += 8) std::memcpy(out + k, from + k, 8);
      } else {
        for (std::uint32_t k = 0; k < length; ++k) out[k] = from[k];
      }
      out += length;
      produced += length;
    }
    if (produced > threshold) {
      if (observer != nullptr) observer->OnProgress(produced, size);
      threshold += kExpandProgressStep;
    }
    if (out >= block_end) {
      // Nothing decoded from made-up bits is written.
      if (bits.PastEnd() > 0) return CodecResult::kTruncated;
      flush();
      if (write_failed) return CodecResult::kWriteFailed;
    }
  }
  if (bits.PastEnd() > 0) return CodecResult::kTruncated;
  flush();
  if (write_failed) return CodecResult::kWriteFailed;
  return reader->Failed() ? CodecResult::kReadFailed : CodecResult::kDone;
}

}  // namespace morvek::qrz
