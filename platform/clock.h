#pragma once
// The clock of the stand-in layer: calendar time, broken-down local time and the
// millisecond tick. Everything that asks the time goes through here, so that tests can
// put the program at any moment of any day (SetClock with a fake).
#include <cstdint>
#include <ctime>
#include <string>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t Now() = 0;                 // calendar time, seconds since 1970 (time())
  virtual std::tm LocalTime(int64_t t) = 0;  // localtime()
  virtual uint32_t TickCount() = 0;          // milliseconds since start (GetTickCount)
  // Milliseconds until Now() next changes, 1 to 1000: how long a loop that acts once a
  // second, on the second, sleeps. A clock that cannot tell says a whole second.
  virtual int MsToNextSecond() { return 1000; }
};

// The clock in use; the system clock unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr puts the system clock back). The caller keeps ownership.
void SetClock(Clock* clock);

inline int64_t Now() { return CurrentClock().Now(); }
inline std::tm LocalTime(int64_t t) { return CurrentClock().LocalTime(t); }
inline std::tm LocalNow() { return LocalTime(Now()); }
inline uint32_t TickCount() { return CurrentClock().TickCount(); }

// A moment as the sysop reads it, "2026-12-24 03:00": of calendar time in local time, or
// of local calendar seconds (UTC seconds plus their offset, as the run's records keep).
std::string LocalMinuteText(int64_t t);
std::string CivilMinuteText(int64_t local_seconds);

// A clock that stands still until a test moves it; LocalTime uses the process's time
// zone (tests set TZ=UTC when they need fixed local times).
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t now = 0) : now_(now) {}
  int64_t Now() override { return now_; }
  std::tm LocalTime(int64_t t) override;
  uint32_t TickCount() override { return tick_; }
  int MsToNextSecond() override { return static_cast<int>(1000 - carry_ms_); }
  void Set(int64_t now) { now_ = now; }
  // Moves calendar time and tick together; sub-second remainders carry over.
  void AdvanceMs(int64_t ms) {
    tick_ += static_cast<uint32_t>(ms);
    carry_ms_ += ms;
    now_ += carry_ms_ / 1000;
    carry_ms_ %= 1000;
  }
  void Advance(int64_t seconds) { AdvanceMs(seconds * 1000); }

 private:
  int64_t now_;
  int64_t carry_ms_ = 0;
  uint32_t tick_ = 0;
};

}  // namespace platform
