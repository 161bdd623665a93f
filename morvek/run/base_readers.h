#pragma once
// The two reading rules of the server's bases (4096-byte pages, page 0 without records,
// records packed from the start of a page as a 16-bit little-endian length word and
// that many body bytes). Both read forward only and hand the caller one record at a
// time; both end at the end of the file and never read a record that lies partly
// outside the file or its page.
#include <cstdint>

#include "morvek/run/base_file.h"

namespace morvek {

constexpr int64_t kPageSize = 4096;
constexpr uint16_t kPageEndWord = 0xF002;

// The leading fields of a user record (at least 168 bytes).
struct UserRecord {
  uint32_t user_id = 0;
  uint32_t activity_date_1 = 0;
  uint16_t activity_count = 0;
  uint32_t activity_date_2 = 0;
  uint32_t expiration = 0;
};
constexpr size_t kUserFieldBytes = 168;

// The leading fields of a message record (24 bytes for the dead-message passes, 28 with
// the date).
struct MessageRecord {
  uint32_t message_id = 0;
  uint32_t subject_id = 0;
  uint32_t from_user_id = 0;
  uint32_t message_date = 0;
};
constexpr size_t kMessageFieldsNoDate = 24;
constexpr size_t kMessageFieldBytes = 28;

// The leading fields of a file record (8 bytes for the dead-reference pass, 32 in all).
struct FileRecord {
  uint32_t file_id = 0;
  uint32_t library_id = 0;
  int16_t download_count = 0;
  uint32_t file_date = 0;
};
constexpr size_t kFileIdsBytes = 8;
constexpr size_t kFileFieldBytes = 32;

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Decoders of the leading bytes (kUserFieldBytes, kMessageFieldsNoDate or more,
// kFileIdsBytes or more); fields past `bytes` stay 0.
inline UserRecord DecodeUser(const uint8_t* body) {
  UserRecord r;
  r.user_id = Le32(body + 0);
  r.activity_date_1 = Le32(body + 24);
  r.activity_count = Le16(body + 28);
  r.activity_date_2 = Le32(body + 160);
  r.expiration = Le32(body + 164);
  return r;
}

inline MessageRecord DecodeMessage(const uint8_t* body, size_t bytes) {
  MessageRecord r;
  r.message_id = Le32(body + 0);
  r.subject_id = Le32(body + 4);
  r.from_user_id = Le32(body + 20);
  if (bytes >= kMessageFieldBytes) r.message_date = Le32(body + 24);
  return r;
}

inline FileRecord DecodeFile(const uint8_t* body, size_t bytes) {
  FileRecord r;
  r.file_id = Le32(body + 0);
  r.library_id = Le32(body + 4);
  if (bytes >= kFileFieldBytes) {
    r.download_count = static_cast<int16_t>(Le16(body + 10));
    r.file_date = Le32(body + 28);
  }
  return r;
}

// The user rule: one pass over the whole user base from page 1. A page is over at a
// length word of 0 or at one that, added to the bytes used in the page, exceeds 4096; a
// length word of 0 at the start of a page ends the scan. on_record, a
// bool(const UserRecord&), returns false to stop. Records shorter than the fields are
// passed over.
template <typename OnRecord>
void UserScan(BaseFile& file, OnRecord&& on_record);
// The same pass handing out each record's body and its length instead: on_body, a
// bool(const uint8_t* body, size_t length), sees only records of at least kUserFieldBytes.
template <typename OnBody>
void UserBodies(BaseFile& file, OnBody&& on_body);

enum class PassEnd {
  kNoFirstPage,  // the first page of the pass could not be read: nothing was handed out
  kEnded,        // the end of the file (or of the readable data)
  kStopped,      // the callback asked to stop; `page` is where it stopped
};

// The base rule (message and file bases): one pass from the page after `page` onward. A
// page is over at a length word of 0 or 0xF002, or when the next record's body would
// start past position 4064; empty pages may stand anywhere. `page` is the event's page
// number, kept from pass to pass. on_record, a bool(const uint8_t* body), receives the
// body of each record at least `field_bytes` long (valid during the call) and returns
// false to stop. The readers are templates so that the callback is inlined into the loop.
template <typename OnRecord>
PassEnd BasePass(BaseFile& file, int16_t& page, size_t field_bytes, OnRecord&& on_record);

// --- the readers ---

// The position in a base-rule page past which no record body may begin.
constexpr int64_t kLastBodyStart = 4064;

template <typename OnRecord>
void UserScan(BaseFile& file, OnRecord&& on_record) {
  UserBodies(file, [&](const uint8_t* body, size_t) { return on_record(DecodeUser(body)); });
}

template <typename OnBody>
void UserBodies(BaseFile& file, OnBody&& on_body) {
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
      if (length >= kUserFieldBytes && !on_body(p + body, length)) return;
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

template <typename OnRecord>
PassEnd BasePass(BaseFile& file, int16_t& page, size_t field_bytes, OnRecord&& on_record) {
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
