#pragma once
// The server's unit of time: an unsigned 32-bit count of minutes. Calendar time is
// taken as 64 bits, so the values equal the old 32-bit ones up to 2038 and stay right
// after it.
#include <cstdint>

namespace morvek {

using ServerTimeValue = uint32_t;

// Minutes from day 1 of year 1 (Gregorian day count) to 1 January 1970, less five hours.
constexpr uint32_t kServerEpochMinutes = 1035594420u;  // 719163 * 1440 - 300
// An expiry date of 0x80000000 means none.
constexpr uint32_t kNoExpiry = 0x80000000u;
// 1000000000 lies in April 1902: the mail purge's "no item qualifies" argument.
constexpr uint32_t kLongAgo = 1000000000u;

// t / 60 (truncating toward zero) + 1,035,594,420, kept to 32 bits.
ServerTimeValue ServerTime(int64_t calendar_time);

// The calendar time (seconds, UTC) at the start of a server minute.
constexpr int64_t CalendarTime(ServerTimeValue t) {
  return (int64_t{t} - int64_t{kServerEpochMinutes}) * 60;
}

// ServerNow - days * 1440, in 32-bit arithmetic.
ServerTimeValue DaysCutoff(ServerTimeValue server_now, int32_t days);

}  // namespace morvek
