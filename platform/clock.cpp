/*
 * Hands out the clock that g_clock points at, the system clock until SetClock installs another,
 * and formats moments to the minute. Both text functions end in MinuteText and differ only in how
 * they split seconds into civil fields.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace platform {

namespace {

std::string MinuteText(const std::tm& civil) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", civil.tm_year + 1900,
                civil.tm_mon + 1, civil.tm_mday, civil.tm_hour, civil.tm_min);
  return text;
}

class SystemClock : public Clock {
 public:
  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }
  int MsToNextSecond() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // At 250 ms past a second this gives 750; exactly on the second it gives 1000, not 0.
    return static_cast<int>(1000 - ms.count() % 1000);
  }
  std::tm LocalTime(int64_t t) override {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm out = {};
    localtime_r(&tt, &out);
    return out;
  }
  uint32_t TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The cast keeps the low 32 bits, so the tick wraps after about 49.7 days.
    return static_cast<uint32_t>(ms.count());
  }
};

SystemClock g_system_clock;
Clock* g_clock = &g_system_clock;

}  // namespace

Clock& CurrentClock() { return *g_clock; }

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_system_clock; }

std::tm FakeClock::LocalTime(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm out = {};
  localtime_r(&tt, &out);
  return out;
}

std::string LocalMinuteText(int64_t t) { return MinuteText(LocalTime(t)); }

std::string CivilMinuteText(int64_t local_seconds) {
  // The offset is already in local_seconds, so gmtime_r splits them without applying the time zone
  // again.
  const std::time_t t = static_cast<std::time_t>(local_seconds);
  std::tm civil{};
  gmtime_r(&t, &civil);
  return MinuteText(civil);
}

}  // namespace platform
