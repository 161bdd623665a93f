#include "codec/codec_tree.h"

#include <bit>
#include <cstring>

namespace morvek::qrz {
namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Bytes 1-8 of a string as a number whose order is that of the bytes.
std::uint64_t Order(std::uint64_t bytes) { return __builtin_bswap64(bytes); }

// The first offset from 9 to 59 at which the strings at a and b differ, 60 when none
// does (their bytes 1-8 are equal); *greater tells whether a's byte is the greater there.
int LaterDifference(const std::uint8_t* a, const std::uint8_t* b, bool* greater) {
  static_assert(std::endian::native == std::endian::little);
  constexpr int kLastWord = kLookAhead - 3;  // bytes 57-59, the low 3 of the word there
  for (int i = 9; i < kLastWord; i += 8) {
    std::uint64_t u = Load64(a + i);
    std::uint64_t v = Load64(b + i);
    if (u != v) {
      *greater = Order(u) > Order(v);
      return i + std::countr_zero(u ^ v) / 8;
    }
  }
  std::uint64_t u = Load64(a + kLastWord) & 0xFFFFFF;
  std::uint64_t v = Load64(b + kLastWord) & 0xFFFFFF;
  if (u == v) return kLookAhead;
  *greater = Order(u) > Order(v);
  return kLastWord + std::countr_zero(u ^ v) / 8;
}

}  // namespace

void MatchTree::Reset() {
  for (int i = kRing + 1; i <= kRing + 256; ++i) right_[i] = kNone;
  for (int i = 0; i < kRing; ++i) parent_[i] = kNone;
}

int MatchTree::Add(int r) {
  const std::uint8_t* key = &text[r];
  // Bytes 1-8 of the key, and the same as a big-endian number: comparing two such
  // numbers orders the strings by their first differing byte.
  const std::uint64_t head = Load64(key + 1);
  const std::uint64_t head_order = Order(head);
  int p = kRing + 1 + key[0];
  right_[r] = left_[r] = kNone;
  // The best match so far as one number, without branches: its length above, and below
  // kRing - 1 - its position, so the longer match wins and then the nearer one.
  int best = 0;
  std::uint16_t* link = &right_[p];
  for (;;) {
    int next = *link;
    if (next == kNone) {
      *link = static_cast<std::uint16_t>(r);
      parent_[r] = static_cast<std::uint16_t>(p);
      SetMatch(best);
      return best;
    }
    p = next;
    const std::uint8_t* node = &text[p];
    std::uint64_t other = Load64(node + 1);
    std::uint64_t x = head ^ other;
    int i;
    bool greater = false;
    if (x != 0) {
      i = 1 + std::countr_zero(x) / 8;
      greater = head_order > Order(other);
    } else {
      i = LaterDifference(key, node, &greater);
    }
    int candidate = ((r - p) & (kRing - 1)) - 1;
    int score = i >= kMinMatch ? (i << 12) | (kRing - 1 - candidate) : 0;
    best = score > best ? score : best;
    if (i >= kLookAhead) break;
    link = greater ? &right_[p] : &left_[p];
  }
  // A string equal over the whole look-ahead: r takes p's place and p leaves the tree.
  SetMatch(best);
  parent_[r] = parent_[p];
  left_[r] = left_[p];
  right_[r] = right_[p];
  parent_[left_[p]] = static_cast<std::uint16_t>(r);
  parent_[right_[p]] = static_cast<std::uint16_t>(r);
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = static_cast<std::uint16_t>(r);
  } else {
    left_[parent_[p]] = static_cast<std::uint16_t>(r);
  }
  parent_[p] = kNone;
  return best;
}

void MatchTree::Remove(int p) {
  if (parent_[p] == kNone) return;
  int q;
  if (right_[p] == kNone) {
    q = left_[p];
  } else if (left_[p] == kNone) {
    q = right_[p];
  } else {
    q = left_[p];
    if (right_[q] != kNone) {
      do {
        q = right_[q];
      } while (right_[q] != kNone);
      right_[parent_[q]] = left_[q];
      parent_[left_[q]] = parent_[q];
      left_[q] = left_[p];
      parent_[left_[p]] = static_cast<std::uint16_t>(q);
    }
    right_[q] = right_[p];
    parent_[right_[p]] = static_cast<std::uint16_t>(q);
  }
  parent_[q] = parent_[p];
  if (right_[parent_[p]] == p) {
    right_[parent_[p]] = static_cast<std::uint16_t>(q);
  } else {
    left_[parent_[p]] = static_cast<std::uint16_t>(q);
  }
  parent_[p] = kNone;
}

}  // namespace morvek::qrz
