#include "morvek/run/base_readers.h"

#include <cstdint>

namespace morvek {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadWord(BaseFile& file, uint16_t* word) {
  uint8_t b[2];
  if (!file.Read(b, 2)) return false;
  *word = Le16(b);
  return true;
}

// The position in a base-rule page past which no record body may begin.
constexpr int64_t kLastBodyStart = 4064;

}  // namespace

UserRecord DecodeUser(const uint8_t* body) {
  UserRecord r;
  r.user_id = Le32(body + 0);
  r.activity_date_1 = Le32(body + 24);
  r.activity_count = Le16(body + 28);
  r.activity_date_2 = Le32(body + 160);
  r.expiration = Le32(body + 164);
  return r;
}

MessageRecord DecodeMessage(const uint8_t* body, size_t bytes) {
  MessageRecord r;
  r.message_id = Le32(body + 0);
  r.subject_id = Le32(body + 4);
  r.from_user_id = Le32(body + 20);
  if (bytes >= kMessageFieldBytes) r.message_date = Le32(body + 24);
  return r;
}

FileRecord DecodeFile(const uint8_t* body, size_t bytes) {
  FileRecord r;
  r.file_id = Le32(body + 0);
  r.library_id = Le32(body + 4);
  if (bytes >= kFileFieldBytes) {
    r.download_count = static_cast<int16_t>(Le16(body + 10));
    r.file_date = Le32(body + 28);
  }
  return r;
}

void UserScan(BaseFile& file, const std::function<bool(const UserRecord&)>& on_record) {
  int64_t page_start = kPageSize;
  int64_t used = 0;
  uint16_t length = 0;
  if (!file.Seek(page_start) || !ReadWord(file, &length)) return;
  uint8_t fields[kUserFieldBytes];
  for (;;) {
    if (length == 0) return;  // at the start of a page: the end of the base
    if (used + length <= kPageSize) {
      if (!file.Available(length)) return;  // the file ends inside the record
      if (length >= kUserFieldBytes) {
        if (!file.Read(fields, kUserFieldBytes)) return;
        if (!on_record(DecodeUser(fields))) return;
        if (!file.Skip(length - static_cast<int64_t>(kUserFieldBytes))) return;
      } else if (!file.Skip(length)) {  // too short to hold a user: passed over
        return;
      }
      used += length + 2;
      if (!ReadWord(file, &length)) return;
      if (length != 0 && used + length <= kPageSize) continue;
    }
    // The page is over: go on with the length word at the start of the next one.
    page_start += kPageSize;
    used = 0;
    if (!file.Seek(page_start) || !ReadWord(file, &length)) return;
  }
}

PassEnd BasePass(BaseFile& file, int16_t& page, size_t field_bytes,
                 const std::function<bool(const uint8_t* body)>& on_record) {
  uint16_t length = 0;
  int64_t position = 0;
  auto next_page = [&]() {
    if (page == INT16_MAX) return false;
    ++page;
    if (page < 1 || !file.Seek(int64_t{page} * kPageSize) || !ReadWord(file, &length))
      return false;
    position = 2;
    return true;
  };
  if (!next_page()) return PassEnd::kNoFirstPage;
  uint8_t fields[kFileFieldBytes > kMessageFieldBytes ? kFileFieldBytes : kMessageFieldBytes];
  if (field_bytes > sizeof fields) field_bytes = sizeof fields;
  for (;;) {
    // A body that would run past the end of its page is damage: the page is over too.
    if (length == kPageEndWord || length == 0 || position > kLastBodyStart ||
        position + length > kPageSize) {
      if (!next_page()) return PassEnd::kEnded;
      continue;
    }
    if (!file.Available(length)) return PassEnd::kEnded;
    if (length >= field_bytes) {
      if (!file.Read(fields, field_bytes)) return PassEnd::kEnded;
      if (!on_record(fields)) return PassEnd::kStopped;
      if (!file.Skip(length - static_cast<int64_t>(field_bytes))) return PassEnd::kEnded;
    } else if (!file.Skip(length)) {  // too short for the fields: passed over
      return PassEnd::kEnded;
    }
    position += length + 2;
    if (!ReadWord(file, &length)) return PassEnd::kEnded;
  }
}

}  // namespace morvek
