/*
 * Converts record structs to body bytes and back. Each Encode starts from a zero-filled fixed
 * part, stores the fields at their offsets from records.h and appends any free text last, so that
 * this text needs no length and runs to the end of the body. Each Decode checks the size before it
 * reads and takes the tail the same way. A file name or library path has another text behind it,
 * so it goes through AppendShortText and GetShortText, which must agree on the one-byte length.
 */
#include "quarn-sim/records.h"

#include "quarn-sim/le.h"

namespace quarn {
namespace {

// A text behind a one-byte length, cut to 255 bytes.
void AppendShortText(std::string& s, std::string_view text) {
  // A text of 300 bytes is stored as length 255 and its first 255 bytes; the other 45 are dropped.
  size_t n = text.size() < 255 ? text.size() : 255;
  s.push_back(static_cast<char>(n));
  s.append(text.substr(0, n));
}

// Reads a text behind a one-byte length at `at`; false when it runs past the body.
bool GetShortText(std::string_view s, size_t at, std::string* text, size_t* next) {
  if (at >= s.size()) return false;
  // The cast keeps lengths from 128 up positive where char is signed; without it 200 would become
  // a huge size.
  size_t n = static_cast<uint8_t>(s[at]);
  // With at = 32 and a body of 40 bytes, length 7 ends exactly at 40 and is accepted, 8 is not.
  // The next offset may then equal the body size, which substr takes as an empty rest. On false
  // neither output is touched.
  if (at + 1 + n > s.size()) return false;
  *text = std::string(s.substr(at + 1, n));
  *next = at + 1 + n;
  return true;
}

}  // namespace

std::string Encode(const UserRecord& r) {
  // Bytes 140 to 159 belong to no field and stay zero. Decode does not keep them, so decoding and
  // encoding again clears whatever stood there.
  std::string s(user::kMinSize, '\0');
  Put32(s, user::kId, r.id);
  PutText(s, user::kHandle, user::kHandleWidth, r.handle);
  Put32(s, user::kActivityDate1, r.activity_date_1);
  Put16(s, user::kActivityCount, r.activity_count);
  Put16(s, user::kDayTime, r.day_time);
  Put32(s, user::kDayByte, r.day_byte);
  Put16(s, user::kFileRatio, r.file_ratio);
  Put16(s, user::kByteRatio, r.byte_ratio);
  Put32(s, user::kFirstCall, r.first_call);
  PutText(s, user::kFlags, user::kFlagsWidth, r.flags);
  PutText(s, user::kRealName, user::kRealNameWidth, r.real_name);
  Put32(s, user::kActivityDate2, r.activity_date_2);
  Put32(s, user::kExpiration, r.expiration);
  // The length is not limited here, but PageWriter::Add refuses bodies over 4094 bytes, which
  // leaves 3926 for the comment.
  s += r.comment;
  return s;
}

bool Decode(std::string_view s, UserRecord* r) {
  if (s.size() < user::kMinSize) return false;
  r->id = Get32(s, user::kId);
  r->handle = GetText(s, user::kHandle, user::kHandleWidth);
  r->activity_date_1 = Get32(s, user::kActivityDate1);
  r->activity_count = Get16(s, user::kActivityCount);
  r->day_time = Get16(s, user::kDayTime);
  r->day_byte = Get32(s, user::kDayByte);
  r->file_ratio = Get16(s, user::kFileRatio);
  r->byte_ratio = Get16(s, user::kByteRatio);
  r->first_call = Get32(s, user::kFirstCall);
  r->flags = GetText(s, user::kFlags, user::kFlagsWidth);
  r->real_name = GetText(s, user::kRealName, user::kRealNameWidth);
  r->activity_date_2 = Get32(s, user::kActivityDate2);
  r->expiration = Get32(s, user::kExpiration);
  r->comment = std::string(s.substr(user::kMinSize));
  return true;
}

std::string Encode(const MessageRecord& r) {
  std::string s(message::kMinSize, '\0');
  Put32(s, message::kId, r.id);
  Put32(s, message::kSubject, r.subject_id);
  Put32(s, message::kToUser, r.to_user_id);
  Put32(s, message::kReplyTo, r.reply_to);
  Put32(s, message::kFromUser, r.from_user_id);
  Put32(s, message::kDate, r.date);
  s += r.text;
  return s;
}

std::string Encode(const FileRecord& r) {
  // The fixed part ends at 32, just where the name's length byte belongs, so the name can simply
  // be appended.
  std::string s(file::kMinSize, '\0');
  Put32(s, file::kId, r.id);
  Put32(s, file::kLibrary, r.library_id);
  Put16(s, file::kDownloads, static_cast<uint16_t>(r.download_count));
  Put32(s, file::kSize, r.size);
  Put32(s, file::kUploader, r.uploader_id);
  Put32(s, file::kLastDownload, r.last_download);
  Put32(s, file::kDate, r.date);
  AppendShortText(s, r.name);
  s += r.description;
  return s;
}

bool Decode(std::string_view s, FileRecord* r) {
  if (s.size() < file::kMinSize) return false;
  r->id = Get32(s, file::kId);
  r->library_id = Get32(s, file::kLibrary);
  // The sign survives the unsigned storage: -1 is written as 0xFFFF and read back as -1.
  r->download_count = static_cast<int16_t>(Get16(s, file::kDownloads));
  r->size = Get32(s, file::kSize);
  r->uploader_id = Get32(s, file::kUploader);
  r->last_download = Get32(s, file::kLastDownload);
  r->date = Get32(s, file::kDate);
  size_t next = 0;
  // Cleared first because GetShortText leaves its output alone on failure and r may hold an
  // earlier record. A name that is absent or runs past the body still gives true, with both texts
  // empty.
  r->name.clear();
  r->description.clear();
  if (GetShortText(s, file::kNameLength, &r->name, &next)) {
    r->description = std::string(s.substr(next));
  }
  return true;
}

std::string Encode(const SubjectRecord& r) {
  std::string s(subject::kMinSize, '\0');
  Put32(s, subject::kId, r.id);
  Put32(s, subject::kConference, r.conference_id);
  Put32(s, subject::kCreated, r.created);
  s += r.title;
  return s;
}

std::string Encode(const LibraryRecord& r) {
  // Sized to kPathLength (4), not kMinSize (6): the length byte is appended and must land at
  // offset 4, where Decode looks for it.
  std::string s(library::kPathLength, '\0');
  Put32(s, library::kId, r.id);
  AppendShortText(s, r.path);
  s += r.name;
  return s;
}

bool Decode(std::string_view s, LibraryRecord* r) {
  if (s.size() < library::kMinSize) return false;
  r->id = Get32(s, library::kId);
  size_t next = 0;
  // Unlike a file's name, a path that runs past the body fails the whole record. By then r has the
  // new id but still its old path and name.
  if (!GetShortText(s, library::kPathLength, &r->path, &next)) return false;
  r->name = std::string(s.substr(next));
  return true;
}

std::string Encode(const MailRecord& r) {
  std::string s(mail::kMinSize, '\0');
  Put32(s, mail::kId, r.id);
  Put32(s, mail::kFrom, r.from_user_id);
  Put32(s, mail::kTo, r.to_user_id);
  Put32(s, mail::kDate, r.date);
  s[mail::kRead] = r.read ? 1 : 0;
  s += r.subject;
  return s;
}

std::string Encode(const CallRecord& r) {
  std::string s(call::kMinSize, '\0');
  Put32(s, call::kId, r.id);
  Put32(s, call::kUser, r.user_id);
  Put32(s, call::kDate, r.date);
  Put16(s, call::kMinutes, r.minutes);
  return s;
}

}  // namespace quarn
