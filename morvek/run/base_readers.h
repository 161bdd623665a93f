#pragma once
// The two reading rules of the server's bases (4096-byte pages, page 0 without records,
// records packed from the start of a page as a 16-bit little-endian length word and
// that many body bytes). Both read forward only and hand the caller one record at a
// time; both end at the end of the file and never read a record that lies partly
// outside the file or its page.
#include <cstdint>
#include <functional>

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
// length word of 0 at the start of a page ends the scan. The callback returns false to
// stop. Records shorter than the fields are passed over.
void UserScan(BaseFile& file, const std::function<bool(const UserRecord&)>& on_record);

enum class PassEnd {
  kNoFirstPage,  // the first page of the pass could not be read: nothing was handed out
  kEnded,        // the end of the file (or of the readable data)
  kStopped,      // the callback asked to stop; `page` is where it stopped
};

// The base rule (message and file bases): one pass from the page after `page` onward. A
// page is over at a length word of 0 or 0xF002, or when the next record's body would
// start past position 4064; empty pages may stand anywhere. `page` is the event's page
// number, kept from pass to pass. The callback receives `field_bytes` leading bytes of
// each record at least that long and returns false to stop.
PassEnd BasePass(BaseFile& file, int16_t& page, size_t field_bytes,
                 const std::function<bool(const uint8_t* body)>& on_record);

}  // namespace morvek
