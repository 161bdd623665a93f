#pragma once
// Little-endian fields in record bodies and page images.
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

inline uint16_t Get16(std::string_view s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                               (static_cast<uint8_t>(s[at + 1]) << 8));
}

inline uint32_t Get32(std::string_view s, size_t at) {
  return static_cast<uint32_t>(Get16(s, at)) | (static_cast<uint32_t>(Get16(s, at + 2)) << 16);
}

inline void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(std::string& s, size_t at, uint32_t v) {
  Put16(s, at, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, at + 2, static_cast<uint16_t>(v >> 16));
}

// A text in a fixed-width field: up to the first zero byte or the field's end.
inline std::string GetText(std::string_view s, size_t at, size_t width) {
  std::string_view field = s.substr(at, width);
  size_t end = field.find('\0');
  return std::string(field.substr(0, end == std::string_view::npos ? field.size() : end));
}

// Writes a text into a fixed-width field, zero-padded; cut to width - 1 bytes so that a
// zero always ends it.
inline void PutText(std::string& s, size_t at, size_t width, std::string_view text) {
  size_t n = text.size() < width ? text.size() : width - 1;
  for (size_t i = 0; i < width; ++i) s[at + i] = i < n ? text[i] : '\0';
}

}  // namespace quarn
