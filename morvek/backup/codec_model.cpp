/*
 * Keeps an adaptive Huffman tree in arrays ordered by weight, lightest first and root last.
 * Siblings lie side by side, so child holds the first of a pair, or symbol + kNodes for a leaf.
 * Reset must run before the first Count; Exchange then restores the order as weights grow, and
 * Rebuild halves them once the root reaches kRebuildWeight.
 */
#include "morvek/backup/codec_model.h"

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
  // Sentinels past the root end the scan in Exchange, with enough of them for an eight-wide load
  // starting at kNodes.
  for (int i = kNodes; i < kNodes + 1 + 8; ++i) weight[i] = 0xFFFF;
  parent[kRoot] = 0;
  watched_changed = true;
}

void Model::Rebuild() {
  watched_changed = true;
  int j = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (child[i] >= kNodes) {
      // Rounding up keeps 1 at 1 and makes 5 into 3, so no leaf falls to 0 and the order holds.
      weight[j] = static_cast<std::uint16_t>((weight[i] + 1) / 2);
      child[j] = child[i];
      ++j;
    }
  }
  for (int i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
    std::uint16_t f = static_cast<std::uint16_t>(weight[i] + weight[i + 1]);
    // The new node goes behind equal weights: 4 among 3, 4, 6 lands before the 6. The pair itself
    // never moves, as f is at least weight[i + 1].
    int k = n - 1;
    while (f < weight[k]) --k;
    ++k;
    std::size_t moved = static_cast<std::size_t>(n - k) * sizeof(std::uint16_t);
    std::memmove(&weight[k + 1], &weight[k], moved);
    std::memmove(&child[k + 1], &child[k], moved);
    weight[k] = f;
    child[k] = static_cast<std::uint16_t>(i);
  }
  for (int i = 0; i < kNodes; ++i) {
    int k = child[i];
    parent[k] = static_cast<std::uint16_t>(i);
    if (k < kNodes) parent[k + 1] = static_cast<std::uint16_t>(i);
  }
}

// Needs weight[c + 1] < k. With 3, 3, 3, 5 from c on and k = 4, l ends at c + 2, giving 3, 3, 4,
// 5.
int Model::Exchange(int c, std::uint16_t k) {
  // The weights above c are in order, so the first one of k or more ends the lighter run.
  int l = c + 2;
#if defined(__SSE2__)
  // Eight weights at a time: w < k exactly where k - w, saturated, is not 0.
  const __m128i key = _mm_set1_epi16(static_cast<short>(k));
  const __m128i zero = _mm_setzero_si128();
  for (;;) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&weight[l]));
    // Each weight yields two mask bits, so a lowest set bit of 6 means the fourth weight, l + 3.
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
  // Rebuild moves leaves, so it must run before the symbol's parent is read.
  if (weight[kRoot] == kRebuildWeight) Rebuild();
  CountFrom(parent[symbol + kNodes]);
}

}  // namespace morvek::qrz
