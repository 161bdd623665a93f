#pragma once
// What the sample data is made of: a seeded random source that is the same on every
// platform, names, words and dates some days back. Shared by the generator and the
// board's growth.
#include <cstdint>
#include <iterator>
#include <string>

#include "quarn-sim/generator.h"

namespace quarn::sample {

// SplitMix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(Next() % n); }
  uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
  bool Percent(uint32_t p) { return Below(100) < p; }

 private:
  uint64_t state_;
};

inline const char* const kSyllables[] = {"ar",  "bel", "cor", "dan", "el",  "fen",
                                         "gar", "hol", "ix",  "jor", "kal", "lum",
                                         "mor", "nix", "or",  "pel", "qua", "ren",
                                         "sol", "tor", "ul",  "vek", "wyn", "zar"};
inline const char* const kWords[] = {"modem", "baud",  "upload", "door",   "game",  "sysop",
                                     "night", "file",  "thread", "reply",  "ansi",  "zip",
                                     "fido",  "echo",  "mail",   "chat",   "page",  "ratio",
                                     "board", "line",  "call"};
inline const char* const kExtensions[] = {"ZIP", "ARC", "LZH", "TXT", "EXE", "GIF"};

inline std::string Name(Random& r, int syllables) {
  std::string s;
  for (int i = 0; i < syllables; ++i) s += kSyllables[r.Below(std::size(kSyllables))];
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

inline std::string Words(Random& r, size_t length) {
  std::string s;
  while (s.size() < length) {
    if (!s.empty()) s += ' ';
    s += kWords[r.Below(std::size(kWords))];
  }
  s.resize(length);
  return s;
}

inline uint32_t DaysAgo(uint32_t now, uint32_t days, Random& r) {
  uint64_t back = static_cast<uint64_t>(days) * kMinutesPerDay + r.Below(kMinutesPerDay);
  return back >= now ? 1 : now - static_cast<uint32_t>(back);
}

}  // namespace quarn::sample
