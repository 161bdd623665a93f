#pragma once
// Record bodies of the server's bases. Fields the maintenance run reads sit at fixed
// offsets; everything else is this server's own layout (docs/quarn-sim.md lists it).
// Edits patch the body in place so that bytes this server does not know survive.
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

constexpr uint32_t kNoExpiry = 0x80000000u;
constexpr uint32_t kNoUser = 0xFFFFFFFFu;

// user.qrd
namespace user {
constexpr size_t kId = 0;
constexpr size_t kHandle = 4, kHandleWidth = 20;
constexpr size_t kActivityDate1 = 24;  // last call
constexpr size_t kActivityCount = 28;  // number of calls
constexpr size_t kDayTime = 30;        // u16 minutes a day
constexpr size_t kDayByte = 32;        // u32 download bytes a day
constexpr size_t kFileRatio = 36;      // u16
constexpr size_t kByteRatio = 38;      // u16
constexpr size_t kFirstCall = 40;      // ServerTime
constexpr size_t kFlags = 44, kFlagsWidth = 64;  // flag names, upper case, one blank apart
constexpr size_t kRealName = 108, kRealNameWidth = 32;
constexpr size_t kActivityDate2 = 160;  // last logon
constexpr size_t kExpiration = 164;
constexpr size_t kMinSize = 168;        // then a free-text comment of any length
}  // namespace user

struct UserRecord {
  uint32_t id = 0;
  std::string handle;
  uint32_t activity_date_1 = 0;
  uint16_t activity_count = 0;
  uint16_t day_time = 60;
  uint32_t day_byte = 0;
  uint16_t file_ratio = 0;
  uint16_t byte_ratio = 0;
  uint32_t first_call = 0;
  std::string flags;
  std::string real_name;
  uint32_t activity_date_2 = 0;
  uint32_t expiration = kNoExpiry;
  std::string comment;
};

// message.qrd
namespace message {
constexpr size_t kId = 0, kSubject = 4, kToUser = 8, kReplyTo = 12, kFromUser = 20,
                 kDate = 24, kMinSize = 28;  // then the message text
}
struct MessageRecord {
  uint32_t id = 0;
  uint32_t subject_id = 0;
  uint32_t to_user_id = kNoUser;  // kNoUser: to all
  uint32_t reply_to = 0;
  uint32_t from_user_id = kNoUser;
  uint32_t date = 0;
  std::string text;
};

// file.qrd
namespace file {
constexpr size_t kId = 0, kLibrary = 4, kDownloads = 10, kSize = 12, kUploader = 16,
                 kLastDownload = 20, kDate = 28, kNameLength = 32, kName = 33,
                 kMinSize = 32;  // then name length, name, description
}
struct FileRecord {
  uint32_t id = 0;
  uint32_t library_id = 0;
  int16_t download_count = 0;
  uint32_t size = 0;
  uint32_t uploader_id = kNoUser;
  uint32_t last_download = 0;
  uint32_t date = 0;
  std::string name;
  std::string description;
};

// subject.qrd: threads of the public message base.
namespace subject {
constexpr size_t kId = 0, kConference = 4, kCreated = 8, kTitle = 12, kMinSize = 12;
}
struct SubjectRecord {
  uint32_t id = 0;
  uint32_t conference_id = 0;
  uint32_t created = 0;
  std::string title;
};

// library.qrd: file libraries with their DOS directories.
namespace library {
constexpr size_t kId = 0, kPathLength = 4, kPath = 5, kMinSize = 6;
}
struct LibraryRecord {
  uint32_t id = 0;
  std::string path;  // DOS path beginning with its drive letter
  std::string name;
};

// mail.qrd: private mail.
namespace mail {
constexpr size_t kId = 0, kFrom = 4, kTo = 8, kDate = 12, kRead = 16, kMinSize = 17;
}
struct MailRecord {
  uint32_t id = 0;
  uint32_t from_user_id = 0;
  uint32_t to_user_id = 0;
  uint32_t date = 0;
  bool read = false;
  std::string subject;
};

// calllog.qrd: one entry per call.
namespace call {
constexpr size_t kId = 0, kUser = 4, kDate = 8, kMinutes = 12, kMinSize = 14;
}
struct CallRecord {
  uint32_t id = 0;
  uint32_t user_id = 0;
  uint32_t date = 0;
  uint16_t minutes = 0;
};

std::string Encode(const UserRecord& r);
std::string Encode(const MessageRecord& r);
std::string Encode(const FileRecord& r);
std::string Encode(const SubjectRecord& r);
std::string Encode(const LibraryRecord& r);
std::string Encode(const MailRecord& r);
std::string Encode(const CallRecord& r);

// Decoders: false when the body is too short for its fixed part.
bool Decode(std::string_view body, UserRecord* r);
bool Decode(std::string_view body, FileRecord* r);
bool Decode(std::string_view body, LibraryRecord* r);

// The id every record carries in its first four bytes (0 for a body shorter than that).
inline uint32_t RecordId(std::string_view body) {
  if (body.size() < 4) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(body[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(body[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(body[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(body[3])) << 24);
}

}  // namespace quarn
