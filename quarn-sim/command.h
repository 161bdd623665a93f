#pragma once
// The execute commands the server takes, in their exact forms only:
//   [purgelog(%ld)]          [purgemail(%ld,%ld)]
//   [delete(USER,%lu)]       [delete(message,%lu)]  [delete(subject,%lu)]  [delete(file,%lu)]
//   [setflag(%lu,FLAG)]      [clearflag(%lu,FLAG)]
//   [set(USER,%lu,DayTime=N,DayByte=N,FileRatio=N,ByteRatio=N,Expiration=%lu)]
//   [set(USER,%lu,Expiration=%lu)]
// Numbers written as %ld / %lu write them: decimal, no sign but a leading '-' for
// negatives, no leading zeros, within 32 bits. FLAG is a run of ASCII letters and digits.
// The four limit values N are decimal digits within their field's width.
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct Command {
  enum class Kind {
    kPurgeLog,
    kPurgeMail,
    kDeleteUser,
    kDeleteMessage,
    kDeleteSubject,
    kDeleteFile,
    kSetFlag,
    kClearFlag,
    kSetLimits,      // the long set(USER,...) form
    kSetExpiration,  // set(USER,%lu,Expiration=%lu)
  };
  Kind kind = Kind::kPurgeLog;
  uint32_t id = 0;        // user, message, subject or file id
  uint32_t cutoff = 0;    // purgelog; purgemail: read-mail cutoff
  uint32_t cutoff2 = 0;   // purgemail: unread-mail cutoff
  std::string flag;
  uint16_t day_time = 0;
  uint32_t day_byte = 0;
  uint16_t file_ratio = 0;
  uint16_t byte_ratio = 0;
  uint32_t expiration = 0;
};

// Parses one command text (without its terminating zero). False with the reason when it
// is not one of the forms above; *out is then untouched.
bool ParseCommand(std::string_view text, Command* out, std::string* error);

// The request items, exactly "TABLE Field id==%ld".
struct Item {
  enum class Kind { kUserHandle, kSubjectConference, kLibraryPath, kFileName };
  Kind kind = Kind::kUserHandle;
  uint32_t id = 0;  // the %ld value as the 32-bit id it stands for (-1 is 0xFFFFFFFF)
};
bool ParseItem(std::string_view text, Item* out);

// %ld and %lu numbers in their exact written form.
bool ParseSigned32(std::string_view text, int32_t* value);
bool ParseUnsigned32(std::string_view text, uint32_t* value);

}  // namespace quarn
