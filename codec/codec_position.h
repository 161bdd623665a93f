#pragma once
// The fixed code of match positions: the upper 6 bits of a position (0-4094) as a
// canonical prefix code of 3 to 8 bits, then the lower 6 bits as they are.
#include <array>
#include <cstdint>

namespace morvek::qrz {

struct PositionCode {
  std::array<std::uint8_t, 64> length{};  // code length of each upper part u
  std::array<std::uint8_t, 64> code{};    // its code, left-aligned in a byte
  std::array<std::uint8_t, 256> upper{};  // decoding: the u whose code the next 8 bits begin with
  std::array<std::uint8_t, 256> upper_length{};  // and that code's length
};

constexpr PositionCode MakePositionCode() {
  PositionCode t;
  // Lengths by u: 0: 3 bits; 1-3: 4; 4-11: 5; 12-23: 6; 24-47: 7; 48-63: 8.
  constexpr int kFirstOfLength[] = {0, 1, 4, 12, 24, 48, 64};
  unsigned next = 0;
  int bits = 3;
  for (int run = 0; run < 6; ++run, ++bits) {
    if (run > 0) next <<= 1;
    for (int u = kFirstOfLength[run]; u < kFirstOfLength[run + 1]; ++u, ++next) {
      t.length[u] = static_cast<std::uint8_t>(bits);
      t.code[u] = static_cast<std::uint8_t>(next << (8 - bits));
      for (unsigned b = 0; b < (1u << (8 - bits)); ++b) {
        t.upper[t.code[u] | b] = static_cast<std::uint8_t>(u);
        t.upper_length[t.code[u] | b] = static_cast<std::uint8_t>(bits);
      }
    }
  }
  return t;
}

inline constexpr PositionCode kPositionCode = MakePositionCode();

}  // namespace morvek::qrz
