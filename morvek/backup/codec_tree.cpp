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

// The first offset from 1 to 59 at which the strings at a and b differ, 60 when none does.
int FirstDifference(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(std::endian::native == std::endian::little);
  for (int i = 1; i < kLookAhead; i += 8) {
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
  int cmp = 1;
  int p = kRing + 1 + key[0];
  right_[r] = left_[r] = kNone;
  match_length = 0;
  for (;;) {
    if (cmp >= 0) {
      if (right_[p] == kNone) {
        right_[p] = static_cast<std::uint16_t>(r);
        parent_[r] = static_cast<std::uint16_t>(p);
        return;
      }
      p = right_[p];
    } else {
      if (left_[p] == kNone) {
        left_[p] = static_cast<std::uint16_t>(r);
        parent_[r] = static_cast<std::uint16_t>(p);
        return;
      }
      p = left_[p];
    }
    int i = FirstDifference(key, &text[p]);
    cmp = i < kLookAhead ? key[i] - text[p + i] : 0;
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
