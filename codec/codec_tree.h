#pragma once
// The encoder's ring buffer and match finder: binary search trees of the 60-byte strings
// at the ring positions, one tree per first byte.
#include <cstdint>

namespace morvek::qrz {

constexpr int kRing = 4096;
constexpr int kLookAhead = 60;
constexpr int kMinMatch = 3;  // a match of 2 bytes or less is sent as a literal
constexpr int kNone = kRing;  // "no node"

class MatchTree {
 public:
  // TreeReset: every tree empty, no position in a tree.
  void Reset();
  // TreeAdd: inserts the string at ring position r and leaves its longest match
  // (nearest among the equally long ones met on the way) in match_length/match_position.
  // Returns the same as a score: the length times 4,096 plus 4,095 - the position, 0
  // for none (a length below kMinMatch).
  int Add(int r);
  // TreeRemove: takes position p out of its tree, if it is in one.
  void Remove(int p);

  // Stores byte c at ring position p, and in the copy behind the ring for p < 59.
  void Store(int p, std::uint8_t c) {
    text[p] = c;
    if (p < kLookAhead - 1) text[p + kRing] = c;
  }

  // For trees kept in several MatchTrees that share the ring's bytes (each tree in one of
  // them): whether position p is in a tree of this one, and moving the node at p or the
  // root of byte c's tree into another, which takes them over unchanged.
  bool Holds(int p) const { return parent_[p] != kNone; }
  void MoveNode(int p, MatchTree& to) {
    to.left_[p] = left_[p];
    to.right_[p] = right_[p];
    to.parent_[p] = parent_[p];
    parent_[p] = kNone;
  }
  void MoveRoot(std::uint8_t c, MatchTree& to) {
    to.right_[kRing + 1 + c] = right_[kRing + 1 + c];
    right_[kRing + 1 + c] = kNone;
  }

  // The ring (4,096), the copy of positions 0-58 behind it, and room for the comparisons
  // that read 8 bytes at a time past offset 59.
  std::uint8_t text[kRing + kLookAhead - 1 + 8];
  int match_length = 0;
  int match_position = 0;

 private:
  // Sets match_length and match_position from a score of Add; none leaves them as they
  // were but for a length of 0.
  void SetMatch(int score) {
    match_length = score >> 12;
    if (score != 0) match_position = kRing - 1 - (score & (kRing - 1));
  }

  std::uint16_t left_[kRing + 1];
  std::uint16_t right_[kRing + 1 + 256];  // right_[kRing + 1 + c]: root of the tree for byte c
  std::uint16_t parent_[kRing + 1];
};

}  // namespace morvek::qrz
