/*
 * Codes bytes as literals and back-references (LZSS) under an adaptive Huffman model.
 * ReferenceCompress finds matches in a 4096-byte ring through binary search trees; ReferenceExpand
 * rebuilds the same ring from literals and copies. Both update the model after each symbol, so
 * they must count the same symbols in the same order or the codes drift apart. The stream opens
 * with the length in four bytes, low byte first, and that length, not an end mark, stops the
 * expansion.
 */
#include "reference_codec.h"

#include <memory>

namespace morvek::test {
namespace {

// The 314 symbols are 256 literals and the 58 match lengths 3 to 60, as symbols 256 to 313. A tree
// with 314 leaves has 2 * 314 - 1 = 627 nodes, the root last at 626.
constexpr int N = 4096, F = 60, NIL = N, T = 627, R = 626, kSym = 314;

struct Ref {
  // The extra F - 1 bytes mirror the start of the ring, so a comparison starting at 4095 runs on
  // without wrapping.
  std::uint8_t text[N + F - 1] = {};
  // right_of has 256 more slots, the tree roots, one per first byte. Slot NIL exists so that links
  // written through NIL land inside the arrays.
  int left_of[N + 1], right_of[N + 257], tree_parent[N + 1];
  int match_length = 0, match_position = 0;
  // A child value of T or more is a leaf for symbol child - T; a smaller one names the first of
  // two adjacent nodes. parent[sym + T] finds a symbol's leaf.
  unsigned weight[T + 1], child[T], parent[T + kSym];
  std::vector<std::uint8_t> out;
  unsigned out_bits = 0;
  int out_count = 0;
  const std::vector<std::uint8_t>* in = nullptr;
  std::size_t in_pos = 0;
  unsigned in_bits = 0;
  int in_count = 0;

  void TreeReset() {
    for (int i = N + 1; i <= N + 256; i++) right_of[i] = NIL;
    for (int i = 0; i < N; i++) tree_parent[i] = NIL;
  }
  void TreeAdd(int r) {
    // The root is chosen by the first byte and has only a right branch, so cmp starts at 1 and the
    // comparison below at byte 1.
    int cmp = 1, p = N + 1 + text[r], i;
    right_of[r] = left_of[r] = NIL;
    match_length = 0;
    for (;;) {
      if (cmp >= 0) {
        if (right_of[p] != NIL) p = right_of[p];
        else { right_of[p] = r; tree_parent[r] = p; return; }
      } else {
        if (left_of[p] != NIL) p = left_of[p];
        else { left_of[p] = r; tree_parent[r] = p; return; }
      }
      for (i = 1; i < F; i++)
        if ((cmp = text[r + i] - text[p + i]) != 0) break;
      if (i > 2) {
        // The distance less one, across the wrap: r = 10 and p = 4090 lie 16 apart, so c = 15.
        int c = ((r - p) & (N - 1)) - 1;
        if (i > match_length) {
          match_position = c;
          if ((match_length = i) >= F) break;
        }
        // Among equal lengths the nearest wins; a smaller position never has a longer code.
        if (i == match_length && c < match_position) match_position = c;
      }
    }
    // All 60 bytes are equal: r takes over p's links, and p is marked absent, so a later
    // TreeRemove(p) returns at once.
    tree_parent[r] = tree_parent[p]; left_of[r] = left_of[p]; right_of[r] = right_of[p];
    tree_parent[left_of[p]] = r; tree_parent[right_of[p]] = r;
    if (right_of[tree_parent[p]] == p) right_of[tree_parent[p]] = r; else left_of[tree_parent[p]] = r;
    tree_parent[p] = NIL;
  }
  void TreeRemove(int p) {
    int q;
    if (tree_parent[p] == NIL) return;
    if (right_of[p] == NIL) q = left_of[p];
    else if (left_of[p] == NIL) q = right_of[p];
    else {
      // With two children, the largest node of the left subtree takes p's place, which keeps the
      // order.
      q = left_of[p];
      if (right_of[q] != NIL) {
        do q = right_of[q]; while (right_of[q] != NIL);
        right_of[tree_parent[q]] = left_of[q]; tree_parent[left_of[q]] = tree_parent[q];
        left_of[q] = left_of[p]; tree_parent[left_of[p]] = q;
      }
      right_of[q] = right_of[p]; tree_parent[right_of[p]] = q;
    }
    tree_parent[q] = tree_parent[p];
    if (right_of[tree_parent[p]] == p) right_of[tree_parent[p]] = q; else left_of[tree_parent[p]] = q;
    tree_parent[p] = NIL;
  }
  void ModelReset() {
    for (int i = 0; i < kSym; i++) { weight[i] = 1; child[i] = i + T; parent[i + T] = i; }
    for (int i = 0, j = kSym; j <= R; i += 2, j++) {
      weight[j] = weight[i] + weight[i + 1]; child[j] = i; parent[i] = parent[i + 1] = j;
    }
    // The high weight past the root stops the scan in ModelCount, and parent 0 ends its climb.
    weight[T] = 0xffff; parent[R] = 0;
  }
  // Halves the leaf weights, rounding up so that none reaches 0, then builds the inner nodes again
  // in order of weight.
  void ModelRebuild() {
    int j = 0;
    for (int i = 0; i < T; i++)
      if (child[i] >= T) { weight[j] = (weight[i] + 1) / 2; child[j] = child[i]; j++; }
    for (int i = 0, n = kSym; n < T; i += 2, n++) {
      unsigned f = weight[n] = weight[i] + weight[i + 1];
      int k = n - 1;
      while (f < weight[k]) k--;
      k++;
      for (int m = n; m > k; m--) { weight[m] = weight[m - 1]; child[m] = child[m - 1]; }
      weight[k] = f; child[k] = i;
    }
    for (int i = 0; i < T; i++) {
      unsigned k = child[i];
      if (k >= T) parent[k] = i; else parent[k] = parent[k + 1] = i;
    }
  }
  void ModelCount(int sym) {
    if (weight[R] == 0x8000) ModelRebuild();
    int c = parent[sym + T];
    do {
      unsigned k = ++weight[c];
      int l = c + 1;
      // Weights must not fall from node to node. With 3 3 3 4, raising the first to 4 swaps it
      // with the third, giving 3 3 4 4, and the climb goes on from there.
      if (k > weight[l]) {
        while (k > weight[++l]) {}
        l--;
        weight[c] = weight[l]; weight[l] = k;
        unsigned i = child[c]; parent[i] = l; if (i < T) parent[i + 1] = l;
        unsigned j = child[l]; child[l] = i;
        parent[j] = c; if (j < T) parent[j + 1] = c;
        child[c] = j;
        c = l;
      }
    } while ((c = parent[c]) != 0);
  }
  void PutBit(unsigned b) {
    out_bits = (out_bits << 1) | b;
    if (++out_count == 8) { out.push_back(static_cast<std::uint8_t>(out_bits)); out_bits = 0; out_count = 0; }
  }
  void PutSymbol(int c) {
    std::vector<unsigned> path;
    // Siblings start at an even index, so a node's low bit is its branch. The walk runs from leaf
    // to root, hence the reversal.
    for (unsigned k = parent[c + T]; k != R; k = parent[k]) path.push_back(k & 1);
    for (auto it = path.rbegin(); it != path.rend(); ++it) PutBit(*it);
    ModelCount(c);
  }
  // The upper six bits get a code of 3 to 8 bits, the lower six go out as they are: p = 100 has u
  // = 1, code 0010, then 100100.
  void PutPosition(int p) {
    static const int kLen[6] = {3, 4, 5, 6, 7, 8};
    static const int kFirst[7] = {0, 1, 4, 12, 24, 48, 64};
    int u = p >> 6, code = 0, len = 0;
    for (int run = 0, next = 0; run < 6; run++) {
      if (run) next <<= 1;
      for (int v = kFirst[run]; v < kFirst[run + 1]; v++, next++)
        if (v == u) { code = next; len = kLen[run]; }
    }
    for (int b = len - 1; b >= 0; b--) PutBit((code >> b) & 1);
    for (int b = 5; b >= 0; b--) PutBit((p >> b) & 1);
  }
  int GetBit() {
    if (in_count == 0) {
      // Past the end the input reads as 0 bits, so a cut stream still expands to its stated
      // length.
      in_bits = in_pos < in->size() ? (*in)[in_pos++] : 0;
      in_count = 8;
    }
    return (in_bits >> --in_count) & 1;
  }
  int GetSymbol() {
    unsigned c = child[R];
    while (c < T) c = child[c + GetBit()];
    c -= T;
    ModelCount(static_cast<int>(c));
    return static_cast<int>(c);
  }
  int GetPosition() {
    static const int kFirst[7] = {0, 1, 4, 12, 24, 48, 64};
    int code = 0, len = 0;
    // The codes fill the whole code space, so a match comes after 8 bits at the latest.
    for (;;) {
      code = code * 2 + GetBit();
      len++;
      if (len < 3) continue;
      // Is code (len bits) the code of some u?
      int next = 0;
      for (int run = 0; run < 6; run++) {
        if (run) next <<= 1;
        for (int v = kFirst[run]; v < kFirst[run + 1]; v++, next++)
          if (run + 3 == len && next == code) {
            int low = 0;
            for (int b = 0; b < 6; b++) low = low * 2 + GetBit();
            return v * 64 + low;
          }
      }
    }
  }
};

}  // namespace

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& data) {
  auto z = std::make_unique<Ref>();
  std::uint32_t size = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; i++) z->out.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
  if (size == 0) return z->out;
  std::size_t next = 0;
  auto get = [&]() -> int { return next < data.size() ? data[next++] : -1; };
  z->ModelReset();
  z->TreeReset();
  int s = 0, r = N - F, len = 0, c;
  for (int i = s; i < r; i++) z->text[i] = ' ';
  for (len = 0; len < F && (c = get()) != -1; len++) z->text[r + len] = static_cast<std::uint8_t>(c);
  // Enters the strings that begin in the spaces, so the first bytes can already match them. r goes
  // in last, because TreeAdd leaves the match for the string added last.
  for (int i = 1; i <= F; i++) z->TreeAdd(r - i);
  z->TreeAdd(r);
  do {
    // Near the end, bytes beyond len are left over from earlier and must not count as matched.
    if (z->match_length > len) z->match_length = len;
    if (z->match_length <= 2) {
      z->match_length = 1;
      z->PutSymbol(z->text[r]);
    } else {
      z->PutSymbol(z->match_length + 253);
      z->PutPosition(z->match_position);
    }
    int last = z->match_length, i;
    for (i = 0; i < last && (c = get()) != -1; i++) {
      // Position s is about to be overwritten, so its string must leave the tree while its links
      // still fit the text.
      z->TreeRemove(s);
      z->text[s] = static_cast<std::uint8_t>(c);
      if (s < F - 1) z->text[s + N] = static_cast<std::uint8_t>(c);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      z->TreeAdd(r);
    }
    // With the input used up, i carries on from the loop above, and the look-ahead shrinks by one
    // per step.
    while (i++ < last) {
      z->TreeRemove(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) z->TreeAdd(r);
    }
  } while (len > 0);
  if (z->out_count > 0) z->out.push_back(static_cast<std::uint8_t>(z->out_bits << (8 - z->out_count)));
  return z->out;
}

std::vector<std::uint8_t> ReferenceExpand(const std::vector<std::uint8_t>& qrz) {
  auto z = std::make_unique<Ref>();
  std::uint32_t size = 0;
  for (int i = 0; i < 4 && i < static_cast<int>(qrz.size()); i++) size |= std::uint32_t{qrz[i]} << (8 * i);
  std::vector<std::uint8_t> out;
  if (size == 0) return out;
  z->in = &qrz;
  z->in_pos = 4;
  z->ModelReset();
  for (int i = 0; i < N - F; i++) z->text[i] = ' ';
  int r = N - F;
  while (out.size() < size) {
    int c = z->GetSymbol();
    if (c < 256) {
      out.push_back(static_cast<std::uint8_t>(c));
      z->text[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & (N - 1);
    } else {
      int i = (r - z->GetPosition() - 1) & (N - 1);
      // Symbol 256 copies k = 0 to 2, three bytes. Going byte by byte lets a copy overlap its own
      // output, and the size check cuts one that would pass the stated length.
      for (int k = 0; k <= c - 254 && out.size() < size; k++) {
        std::uint8_t b = z->text[(i + k) & (N - 1)];
        out.push_back(b);
        z->text[r] = b;
        r = (r + 1) & (N - 1);
      }
    }
  }
  return out;
}

}  // namespace morvek::test
