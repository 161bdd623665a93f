#pragma once
// Inputs made in code for the codec's tests, fuzz replay and benchmark.
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace morvek::test {

using Bytes = std::vector<std::uint8_t>;

// unit again and again, cut to n bytes.
inline Bytes Repeat(const std::string& unit, std::size_t n) {
  Bytes b;
  while (b.size() < n) b.insert(b.end(), unit.begin(), unit.end());
  b.resize(n);
  return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// Words from a small vocabulary, with spaces and line breaks: text that matches well.
inline Bytes TextBytes(std::size_t n, std::uint32_t seed) {
  static const char* const kWords[] = {
      "the", "message", "base", "user", "sysop", "of", "and", "to", "a", "file", "in", "is",
      "conference", "download", "upload", "caller", "time", "node", "menu", "bulletin", "board",
      "system", "mail", "reply", "echo", "area", "new", "last", "read", "for", "with", "on"};
  std::mt19937 rng(seed);
  Bytes b;
  b.reserve(n + 16);
  while (b.size() < n) {
    const char* w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    b.insert(b.end(), w, w + std::char_traits<char>::length(w));
    b.push_back(rng() % 11 == 0 ? '\n' : ' ');
  }
  b.resize(n);
  return b;
}

// Fixed-size records as a database file holds them: names, counters, zero padding.
inline Bytes RecordBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  b.reserve(n + 128);
  std::uint32_t id = 1;
  while (b.size() < n) {
    std::uint8_t rec[128] = {};
    std::string name = "User" + std::to_string(rng() % 5000);
    name.copy(reinterpret_cast<char*>(rec), name.size());
    for (int i = 0; i < 4; ++i) rec[40 + i] = static_cast<std::uint8_t>(id >> (8 * i));
    std::uint32_t calls = rng() % 2000;
    for (int i = 0; i < 4; ++i) rec[44 + i] = static_cast<std::uint8_t>(calls >> (8 * i));
    rec[60] = static_cast<std::uint8_t>(rng() % 4);
    ++id;
    b.insert(b.end(), rec, rec + sizeof rec);
  }
  b.resize(n);
  return b;
}

// Code-like bytes: short opcodes from a skewed set, small immediates, some addresses.
inline Bytes BinaryBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::geometric_distribution<int> skew(0.15);
  Bytes b;
  b.reserve(n + 8);
  while (b.size() < n) {
    b.push_back(static_cast<std::uint8_t>(0x40 + skew(rng) % 64));
    if (rng() % 3 == 0) b.push_back(static_cast<std::uint8_t>(skew(rng)));
    if (rng() % 5 == 0) {
      std::uint32_t addr = 0x00401000 + (rng() % 512) * 4;
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(addr >> (8 * i)));
    }
  }
  b.resize(n);
  return b;
}

// The codec benchmark's corpus, about 20 MB: text, records, code-like bytes and random
// bytes in pieces of 1 MiB.
inline Bytes CodecCorpus() {
  Bytes all;
  constexpr std::size_t kPiece = 1 << 20;
  for (std::uint32_t i = 0; i < 20; ++i) {
    Bytes piece;
    switch (i % 10) {
      case 0: case 3: case 6: case 8: piece = TextBytes(kPiece, i); break;
      case 1: case 4: case 9: piece = RecordBytes(kPiece, i); break;
      case 2: case 7: piece = BinaryBytes(kPiece, i); break;
      default: piece = RandomBytes(kPiece, i); break;
    }
    all.insert(all.end(), piece.begin(), piece.end());
  }
  return all;
}

}  // namespace morvek::test
