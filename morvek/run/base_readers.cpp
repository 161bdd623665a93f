#include "morvek/run/base_readers.h"

#include <cstdint>

namespace morvek {

namespace {

// The position in a base-rule page past which no record body may begin.
constexpr int64_t kLastBodyStart = 4064;

}  // namespace

void UserScan(BaseFile& file, const std::function<bool(const UserRecord&)>& on_record) {
  // A page's records may reach 2 bytes into the next page, and the length word behind
  // them 2 more: the view of a page covers those 4 bytes too.
  constexpr size_t kPageView = kPageSize + 4;
  int64_t page_start = kPageSize;
  const uint8_t* p = nullptr;
  size_t have = file.View(page_start, kPageView, &p);
  if (have < 2) return;
  uint16_t length = Le16(p);
  int64_t used = 0;
  for (;;) {
    if (length == 0) return;  // at the start of a page: the end of the base
    if (used + length <= kPageSize) {
      const int64_t body = used + 2;
      if (body + length > static_cast<int64_t>(have)) return;  // the file ends inside it
      // A record too short to hold a user is passed over.
      if (length >= kUserFieldBytes && !on_record(DecodeUser(p + body))) return;
      used = body + length;
      if (used + 2 > static_cast<int64_t>(have)) return;
      length = Le16(p + used);
      if (length != 0 && used + length <= kPageSize) continue;
    }
    // The page is over: go on with the length word at the start of the next one.
    page_start += kPageSize;
    used = 0;
    have = file.View(page_start, kPageView, &p);
    if (have < 2) return;
    length = Le16(p);
  }
}

PassEnd BasePass(BaseFile& file, int16_t& page, size_t field_bytes,
                 const std::function<bool(const uint8_t* body)>& on_record) {
  const uint8_t* p = nullptr;
  size_t have = 0;
  uint16_t length = 0;
  int64_t position = 0;  // where the body of the record at hand begins
  auto next_page = [&]() {
    if (page == INT16_MAX) return false;
    ++page;
    if (page < 1) return false;
    have = file.View(int64_t{page} * kPageSize, kPageSize, &p);
    if (have < 2) return false;
    length = Le16(p);
    position = 2;
    return true;
  };
  if (!next_page()) return PassEnd::kNoFirstPage;
  for (;;) {
    // A body that would run past the end of its page is damage: the page is over too.
    if (length == kPageEndWord || length == 0 || position > kLastBodyStart ||
        position + length > kPageSize) {
      if (!next_page()) return PassEnd::kEnded;
      continue;
    }
    if (position + length > static_cast<int64_t>(have)) return PassEnd::kEnded;
    // A record too short for the fields is passed over.
    if (length >= field_bytes && !on_record(p + position)) return PassEnd::kStopped;
    position += length + 2;
    if (position > static_cast<int64_t>(have)) {
      // The next length word lies past this page: in the next one, or past the file.
      if (have < kPageSize || !next_page()) return PassEnd::kEnded;
      continue;
    }
    length = Le16(p + position - 2);
  }
}

}  // namespace morvek
