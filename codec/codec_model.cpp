#include "codec/codec_model.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvek::qrz {

void Model::Reset() {
  for (int s = 0; s < kSymbols; ++s) {
    weight[s] = 1;
    child[s] = static_cast<std::uint16_t>(s + kNodes);
    parent[s + kNodes] = static_cast<std::uint16_t>(s);
  }
  for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    weight[j] = static_cast<std::uint16_t>(weight[i] + weight[i + 1]);
    child[j] = static_cast<std::uint16_t>(i);
    parent[i] = parent[i + 1] = static_cast<std::uint16_t>(j);
  }
  for (int i = kNodes; i < kNodes + 1 + 8; ++i) weight[i] = 0xFFFF;
  parent[kRoot] = 0;
  watched_changed = true;
}

void Model::Rebuild() {
  watched_changed = true;
  // The leaves in order, their weights halved (which keeps the order).
  std::uint16_t leaf_weight[kSymbols];
  std::uint16_t leaf_code[kSymbols];
  int leaves = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (child[i] >= kNodes) {
      leaf_weight[leaves] = static_cast<std::uint16_t>((weight[i] + 1) / 2);
      leaf_code[leaves] = child[i];
      ++leaves;
    }
  }
  // Inner node t joins the nodes at 2t and 2t + 1 and goes after every node no heavier
  // than itself. Its weight is at least theirs, so the inner nodes come in order of weight
  // and the nodes are a merge of the two orders, a leaf first between equals; nodes 2t and
  // 2t + 1 are placed before inner node t is needed.
  constexpr int kInner = kNodes - kSymbols;
  std::uint16_t inner_weight[kInner];
  int inners = 0;
  int next_leaf = 0;
  int next_inner = 0;
  int placed = 0;
  auto place_next = [&] {
    if (next_leaf < kSymbols &&
        (next_inner == inners || leaf_weight[next_leaf] <= inner_weight[next_inner])) {
      weight[placed] = leaf_weight[next_leaf];
      child[placed] = leaf_code[next_leaf];
      ++next_leaf;
    } else {
      weight[placed] = inner_weight[next_inner];
      child[placed] = static_cast<std::uint16_t>(2 * next_inner);
      ++next_inner;
    }
    ++placed;
  };
  for (int t = 0; t < kInner; ++t) {
    while (placed < 2 * t + 2) place_next();
    inner_weight[inners++] = static_cast<std::uint16_t>(weight[2 * t] + weight[2 * t + 1]);
  }
  while (placed < kNodes) place_next();
  for (int i = 0; i < kNodes; ++i) {
    int k = child[i];
    parent[k] = static_cast<std::uint16_t>(i);
    if (k < kNodes) parent[k + 1] = static_cast<std::uint16_t>(i);
  }
}

int Model::Exchange(int c, std::uint16_t k) {
  // The weights above c are in order, so the first one of k or more ends the lighter run.
  int l = c + 2;
#if defined(__SSE2__)
  // Eight weights at a time: w < k exactly where k - w, saturated, is not 0.
  const __m128i key = _mm_set1_epi16(static_cast<short>(k));
  const __m128i zero = _mm_setzero_si128();
  for (;;) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&weight[l]));
    unsigned heavy = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(key, w), zero)));
    if (heavy != 0) {
      l += std::countr_zero(heavy) / 2;
      break;
    }
    l += 8;
  }
#else
  while (weight[l] < k) ++l;
#endif
  --l;
  if ((watched[c] | watched[l]) != 0) watched_changed = true;
  weight[c] = weight[l];
  weight[l] = k;
  int i = child[c];
  parent[i] = static_cast<std::uint16_t>(l);
  if (i < kNodes) parent[i + 1] = static_cast<std::uint16_t>(l);
  int j = child[l];
  child[l] = static_cast<std::uint16_t>(i);
  parent[j] = static_cast<std::uint16_t>(c);
  if (j < kNodes) parent[j + 1] = static_cast<std::uint16_t>(c);
  child[c] = static_cast<std::uint16_t>(j);
  return l;
}

void Model::CountFrom(int c) {
  while (c != 0) {
    std::uint16_t k = ++weight[c];
    if (k > weight[c + 1]) c = Exchange(c, k);
    c = parent[c];
  }
}

void Model::Count(int symbol) {
  if (weight[kRoot] == kRebuildWeight) Rebuild();
  CountFrom(parent[symbol + kNodes]);
}

}  // namespace morvek::qrz
