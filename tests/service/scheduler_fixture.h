#pragma once
// The scheduler on a fake clock and a scripted host, with the shared fake runs
// (tests/support/fake_runs.h) injected, without steps: each records when it started,
// holds busy_flag for its length and can act "during" itself (nested ticks through the
// host's pump).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "morvek/run/run_maintenance.h"
#include "morvek/settings/settings.h"
#include "morvek/service/scheduler.h"
#include "tests/support/fake_runs.h"
#include "tests/support/temp_dir.h"
#include "platform/clock.h"

namespace morvek {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpIn("UTC"); }
  // tz: a POSIX TZ string, so that no zone database is needed.
  void SetUpIn(const char* tz) {
    windir.emplace();
    ASSERT_FALSE(windir->path().empty());
    root = windir->path();
    zone.emplace(tz);
    run_state.Reset();
    ResetScheduler();
    fake::Reset();
    runs.steps = 0;
    platform::SetClock(&clock);
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    morvek::InjectRuns(nullptr);
    run_state.Reset();
    ResetScheduler();
    zone.reset();
    windir.reset();
  }

  // Calendar seconds of a local date and time (mktime; DST decided by the zone).
  static int64_t At(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
  }

  void SetTime(std::string_view value) {
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, value));
  }
  // One tick as the message loop delivers it: the tick, then what it posted.
  void Tick() {
    TimerTick(host);
    host.RunPosted();
  }
  // Ticks once a second from the clock's time up to (not including) end.
  void TickUntil(int64_t end) {
    while (clock.Now() < end) {
      Tick();
      clock.Advance(1);
    }
  }

  std::optional<morvek_test::TempWindir> windir;
  std::optional<morvek_test::ScopedTimeZone> zone;
  std::filesystem::path root;
  platform::FakeClock clock;
  ScriptedHost host;
  fake::FakeRuns& runs = fake::TheRuns();
};

}  // namespace morvek
