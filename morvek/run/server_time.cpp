/*
 * Converts calendar seconds to server minutes and steps back whole days, with results wrapping at
 * 32 bits.
 */
#include "morvek/run/server_time.h"

namespace morvek {

ServerTimeValue ServerTime(int64_t calendar_time) {
  return static_cast<ServerTimeValue>(calendar_time / 60 + kServerEpochMinutes);
}

ServerTimeValue DaysCutoff(ServerTimeValue server_now, int32_t days) {
  return server_now - static_cast<uint32_t>(days) * 1440u;
}

}  // namespace morvek
