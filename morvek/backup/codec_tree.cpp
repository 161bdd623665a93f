#include "morvek/backup/codec_tree.h"

#include <bit>
#include <cstring>

namespace morvek::qrz {
namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first offset from 9 to 59 at which the strings at a and b differ, 60 when none
// does (their bytes 1-8 are equal).
int LaterDifference(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(std::endian::native == std::endian::little);
  for (int i = 9; i < kLookAhead; i += 8) {
    std::uint64_t x = Load64(a + i) ^ Load64(b + i);
    if (x != 0) {
      int at = i + std::countr_zero(x) / 8;
      return at < kLookAhead ? at : kLookAhead;
    }
  }
  return kLookAhead;
}

}  // namespace

void MatchTree::Reset() {
  for (int i = kRing + 1; i <= kRing + 256; ++i) right_[i] = kNone;
  for (int i = 0; i < kRing; ++i) parent_[i] = kNone;
}

void MatchTree::Add(int r) {
  const std::uint8_t* key = &text[r];
  // Bytes 1-8 of the key, and the same as a big-endian number: comparing two such
  // numbers orders the strings by their first differing byte.
  const std::uint64_t head = Load64(key + 1);
  const std::uint64_t head_order = __builtin_bswap64(head);
  int p = kRing + 1 + key[0];
  right_[r] = left_[r] = kNone;
  match_length = 0;
  std::uint16_t* link = &right_[p];
  for (;;) {
    int next = *link;
    if (next == kNone) {
      *link = static_cast<std::uint16_t>(r);
      parent_[r] = static_cast<std::uint16_t>(p);
      return;
    }
    p = next;
    const std::uint8_t* node = &text[p];
    std::uint64_t other = Load64(node + 1);
    std::uint64_t x = head ^ other;
    int i;
    bool greater;
    if (x != 0) {
      i = 1 + std::countr_zero(x) / 8;
      greater = head_order > __builtin_bswap64(other);
    } else {
      i = LaterDifference(key, node);
      greater = i < kLookAhead && key[i] > node[i];
    }
    if (i >= kMinMatch) {
      int candidate = ((r - p) & (kRing - 1)) - 1;
      if (i > match_length) {
        match_position = candidate;
        match_length = i;
        if (i >= kLookAhead) break;
      } else if (i == match_length && candidate < match_position) {
        match_position = candidate;
      }
    }
    link = greater ? &right_[p] : &left_[p];
  }
  // A string equal over the whole look-ahead: r takes p's place and p leaves the tree.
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
