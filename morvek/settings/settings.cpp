#include "morvek/settings/settings.h"

#include "platform/ascii.h"
#include "platform/profile.h"

namespace morvek {

namespace {

// Reads an optional sign and decimal digits as the old 32-bit C library did: the value
// is accumulated modulo 2^32, so a number beyond the 32-bit range wraps around instead
// of saturating. Returns the position after the digits, or npos when no digit follows.
size_t ScanNumber(std::string_view text, size_t pos, int32_t* out) {
  // *out is written only on success, so a lone sign leaves the caller's value alone.
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  size_t first_digit = pos;
  uint32_t value = 0;
  while (pos < text.size() && platform::AsciiDigit(text[pos])) {
    value = value * 10u + static_cast<uint32_t>(text[pos] - '0');
    ++pos;
  }
  if (pos == first_digit) return std::string_view::npos;
  // Unsigned arithmetic keeps overflow defined: "-4294967297" has reached 1 here and becomes
  // 4294967295, which is -1 as int32_t.
  if (negative) value = 0u - value;
  *out = static_cast<int32_t>(value);
  return pos;
}

size_t SkipSpace(std::string_view text, size_t pos) {
  while (pos < text.size() && platform::AsciiSpace(text[pos])) ++pos;
  return pos;
}

}  // namespace

std::string ReadSetting(std::string_view section, std::string_view key,
                        std::string_view default_value, int room) {
  return platform::GetPrivateProfileString(section, key, default_value, room, kSettingsFile);
}

std::string ReadSetting(std::string_view section, std::string_view key, Reader reader) {
  const SettingDefault& d = DefaultOf(section, key, reader);
  return ReadSetting(section, key, d.value, d.max + 1);
}

bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  return platform::WritePrivateProfileString(section, key, value, kSettingsFile);
}

bool IsYes(std::string_view value) {
  return !value.empty() && platform::AsciiUpper(value.front()) == 'Y';
}

bool ReadSwitch(std::string_view section, std::string_view key) {
  return IsYes(ReadSetting(section, key));
}

int32_t AtoL(std::string_view text) {
  int32_t value = 0;
  if (ScanNumber(text, SkipSpace(text, 0), &value) == std::string_view::npos) return 0;
  return value;
}

bool ScanTime(std::string_view text, int* hour, int* minute) {
  int32_t h = 0;
  size_t pos = ScanNumber(text, SkipSpace(text, 0), &h);
  if (pos == std::string_view::npos) return false;
  *hour = h;
  if (pos >= text.size() || text[pos] != ':') return false;
  int32_t m = 0;
  // On "7:" the caller is left with hour 7 and its old minute.
  if (ScanNumber(text, SkipSpace(text, pos + 1), &m) == std::string_view::npos) return false;
  *minute = m;
  return true;
}

std::vector<std::string> SplitFlags(std::string_view text) {
  std::vector<std::string> flags;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = pos;
    while (pos < text.size() && platform::AsciiAlnum(text[pos])) ++pos;
    // Only the first pass can store an empty run, since the skip below stops on a letter or digit:
    // ",a,,b" gives "", "a" and "b".
    flags.emplace_back(text.substr(start, pos - start));
    while (pos < text.size() && !platform::AsciiAlnum(text[pos])) ++pos;
  }
  return flags;
}

}  // namespace morvek
