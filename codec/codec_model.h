#pragma once
// The adaptive Huffman model of the .qrz code: 314 symbols (256 literal bytes and the
// match lengths 3-60 as 256-313) on 627 nodes kept in order of weight, node 626 the root.
// Encoder and decoder count every symbol the same way, so they always share one tree.
#include <cstdint>

namespace morvek::qrz {

constexpr int kSymbols = 314;
constexpr int kNodes = 627;  // also the offset of the leaf entries in child and parent
constexpr int kRoot = 626;
constexpr std::uint16_t kRebuildWeight = 0x8000;
// Longest path a tree of kNodes nodes can have (a bound, far above what weights allow).
constexpr int kMaxDepth = kSymbols;

class Model {
 public:
  // Every symbol weight 1, nodes paired from the lowest up.
  void Reset();
  // Halves the leaf weights and builds the inner nodes again.
  void Rebuild();
  // The symbol's weight and its ancestors' grow by 1, keeping the order.
  void Count(int symbol);
  // The same, given the symbol's path found while coding it: up[0] is its leaf, up[depth-1]
  // the child of the root. Saves the walk through the parents until the first exchange.
  void CountAlong(int symbol, const std::uint16_t* up, int depth);

  // weight[kNodes] is a sentinel 0xFFFF, and so are the 8 entries after it, which the
  // search for an exchange partner may read 8 at a time.
  std::uint16_t weight[kNodes + 1 + 8];
  std::uint16_t child[kNodes];       // first child of an inner node; kNodes + symbol for a leaf
  std::uint16_t parent[kNodes + kSymbols];  // parent[kNodes + s] is the leaf of symbol s

  // Nodes whose children a reader of the tree watches (non-zero), and whether the
  // children of any of them changed (or the tree was rebuilt) since the flag was cleared.
  std::uint8_t watched[kNodes] = {};
  bool watched_changed = true;

 private:
  // Node c has just grown to weight k above its upper neighbour: exchanges it with the
  // highest node still lighter than k and returns that node's number.
  int Exchange(int c, std::uint16_t k);
  void CountFrom(int c);
};

inline void Model::CountAlong(int symbol, const std::uint16_t* up, int depth) {
  if (weight[kRoot] == kRebuildWeight) {
    Rebuild();
    Count(symbol);
    return;
  }
  for (int n = 0; n < depth; ++n) {
    int c = up[n];
    std::uint16_t k = ++weight[c];
    if (k > weight[c + 1]) {
      CountFrom(parent[Exchange(c, k)]);
      return;
    }
  }
  ++weight[kRoot];
}

}  // namespace morvek::qrz
