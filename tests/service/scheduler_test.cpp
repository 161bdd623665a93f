// The start of day, the tick, the system event and changing the time, on a fake clock.
#include <gtest/gtest.h>

#include "morvek/service/check_data_directory.h"
#include "scheduler_fixture.h"

namespace morvek {
namespace {

using Calls = std::vector<std::string>;

// StartOfDay puts the setting's raw text on the window, and the first tick replaces it with the
// padded form, so "2:5" turns into "02:05:00". A last_event_day of -1 means no day is marked as
// done, so today's event is still due.
TEST_F(SchedulerTest, TimeShownAsWrittenUntilTheFirstTickThenEventAtThatMinute) {
  SetTime("2:5");
  clock.Set(At(2026, 6, 10, 2, 4, 58));
  StartOfDay(host);
  EXPECT_EQ(host.texts[kEventId], "2:5");
  EXPECT_EQ(run_state.last_event_day, -1);

  Tick();
  EXPECT_EQ(host.texts[kEventId], "02:05:00");
  EXPECT_EQ(host.texts[kClockId], "02:04:58");
  EXPECT_EQ(host.texts[kStatusId], "just waiting around...");
  EXPECT_EQ(host.shown_with, std::vector<int>{1});  // show_command, once
  clock.Advance(1);
  TickUntil(At(2026, 6, 10, 23, 0, 0));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:05:00"}));
  EXPECT_EQ(host.shown_with, std::vector<int>{1});
}

TEST_F(SchedulerTest, StartBeforeTheTimeRunsAtTheFirstTickAtOrAfterIt) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 59, 30));
  StartOfDay(host);
  // TickUntil leaves out its end, so the last tick here is at 01:59:59. No tick ever falls on
  // 02:00:00, which makes the one at 02:00:07 the first at or after the time.
  TickUntil(At(2026, 6, 10, 2, 0, 0));
  EXPECT_TRUE(runs.calls.empty());
  // A late tick (the program was stalled) still finds the day's event due.
  clock.Set(At(2026, 6, 10, 2, 0, 7));
  Tick();
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:00:07"}));
}

// last_event_day holds a day of the year counted from 0. Starting at 02:00:30, past the time,
// marks 31 December (364) as done. 1 January is day 0, which differs from 364, so the event is due
// again once 02:00 comes.
TEST_F(SchedulerTest, StartAfterTheTimeWaitsForTheNextDayAcrossTheYearsEnd) {
  SetTime("2:00");
  clock.Set(At(2026, 12, 31, 2, 0, 30));
  StartOfDay(host);
  EXPECT_EQ(run_state.last_event_day, 364);
  TickUntil(At(2027, 1, 1, 2, 0, 0));
  EXPECT_TRUE(runs.calls.empty());
  TickUntil(At(2027, 1, 2, 1, 0, 0));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:00:00"}));
  EXPECT_EQ(run_state.last_event_day, 0);
}

// After midnight the date no longer matches the marked day, but 00:00 is before 23:59, so nothing
// starts until that minute. The span covers 23:59 on 1 and 2 March and stops at noon on the 3rd,
// hence two runs.
TEST_F(SchedulerTest, RunsOnceEachDayAcrossMidnight) {
  SetTime("23:59");
  clock.Set(At(2026, 3, 1, 23, 0, 0));
  StartOfDay(host);
  TickUntil(At(2026, 3, 3, 12, 0, 0));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 23:59:00", "maintenance 23:59:00"}));
}

TEST_F(SchedulerTest, RunStillBusyAtTheTimeStartsTheEventWhenItEnds) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 59, 50));
  StartOfDay(host);
  // While busy_flag is set a tick updates the clock text but neither starts the event nor marks
  // the day. The event therefore stays due and starts at the first idle tick, 02:03:10.
  run_state.busy_flag = 1;  // a backup from the menu, pumping
  TickUntil(At(2026, 6, 10, 2, 3, 10));
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_EQ(host.texts[kClockId], "02:03:09");      // the clock goes on
  EXPECT_EQ(host.texts.count(kStatusId), 0u);        // the status line is the run's
  run_state.busy_flag = 0;
  TickUntil(At(2026, 6, 10, 2, 3, 12));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:03:10"}));
}

TEST_F(SchedulerTest, RunNowBeforeTheTimeLeavesTheDailyEventArmed) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 0, 0));
  StartOfDay(host);
  SystemEvent(host, report::Kind::kRun);
  EXPECT_EQ(run_state.last_event_day, -1);
  TickUntil(At(2026, 6, 10, 2, 0, 1));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 01:00:00", "maintenance 02:00:00"}));
}

TEST_F(SchedulerTest, NestedTicksDuringTheEventNeitherWriteTheStatusNorStartItAgain) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 59, 59));
  StartOfDay(host);
  Tick();
  clock.Advance(1);
  TimerTick(host);  // due: the event is posted, not run inside the tick
  EXPECT_TRUE(runs.calls.empty());
  EXPECT_EQ(run_state.last_event_day, 160);
  EXPECT_EQ(host.posted.size(), 1u);
  TimerTick(host);  // a second tick before the posted work started posts nothing more
  EXPECT_EQ(host.posted.size(), 1u);

  int nested = 0;
  runs.during = [&](Host&) {
    for (int i = 0; i < 90; ++i) {
      clock.Advance(1);
      TimerTick(host);
      ++nested;
    }
  };
  host.statuses.clear();
  host.RunPosted();
  EXPECT_EQ(nested, 90);
  EXPECT_TRUE(host.posted.empty());
  EXPECT_TRUE(host.statuses.empty());
  EXPECT_EQ(host.texts[kClockId], "02:01:30");
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:00:00"}));
}

struct BackupCase {
  const char* bu_qrds;  // nullptr: key missing
  report::Outcome backup_result;
  std::vector<std::string> expected;
};

TEST_F(SchedulerTest, SystemEventBacksUpFirstWhenConfiguredAndOnlyGoesOnWhenItCompleted) {
  const BackupCase cases[] = {
      {"Yes", report::Outcome::kCompleted, {"event backup 01:00:00", "maintenance 01:00:00"}},
      {"yES", report::Outcome::kCompleted, {"event backup 01:00:00", "maintenance 01:00:00"}},
      // halted backup cancels the maintenance run
      {"Yes", report::Outcome::kHalted, {"event backup 01:00:00"}},
      {"No", report::Outcome::kCompleted, {"maintenance 01:00:00"}},
      {"", report::Outcome::kCompleted, {"maintenance 01:00:00"}},
      {nullptr, report::Outcome::kCompleted, {"maintenance 01:00:00"}},
  };
  clock.Set(At(2026, 6, 10, 1, 0, 0));
  for (const BackupCase& c : cases) {
    SCOPED_TRACE(c.bu_qrds ? c.bu_qrds : "(missing)");
    std::filesystem::remove(root / "MORVEK.INI");
    if (c.bu_qrds) {
      ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuQRDs, c.bu_qrds));
    }
    runs.calls.clear();
    runs.backup_result = c.backup_result;
    SystemEvent(host, report::Kind::kRun);
    EXPECT_EQ(runs.calls, c.expected);
  }
  runs.calls.clear();
  run_state.busy_flag = 1;
  EXPECT_FALSE(SystemEvent(host, report::Kind::kRun));
  EXPECT_TRUE(runs.calls.empty());
}

TEST_F(SchedulerTest, RescueFromAnAnimationWaitsTwoSecondsAndRestoresTheWindow) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 0, 0));
  StartOfDay(host);
  clock.Set(At(2026, 6, 10, 2, 0, 0));
  // With fooling_flag set, the due tick clears the flag and writes the status at once, but leaves
  // restoring the window to the posted work.
  run_state.fooling_flag = 1;
  TimerTick(host);
  EXPECT_EQ(run_state.fooling_flag, 0);
  EXPECT_EQ(host.statuses.back(), "coming to the rescue!");
  EXPECT_EQ(host.restores, 0);
  clock.AdvanceMs(300);  // the tick's handler took its time before the loop ran the post
  host.RunPosted();
  // The two seconds count from the tick, not from the start of the posted work: 2000 ms less the
  // 300 already gone leaves 1700 to pump.
  EXPECT_EQ(host.pumped_ms, 1700);
  EXPECT_EQ(host.restores, 1);
  EXPECT_EQ(runs.calls.size(), 1u);
}

// Posting and starting are separate steps, so another run can get in between. The posted work then
// starts nothing, and the event must become due again although the tick had already taken it, so
// the next idle tick runs it at 02:00:05, and only once.
TEST_F(SchedulerTest, EventThatFindsAnotherRunBusyWhenItComesToStartIsNotLost) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 0, 0));
  StartOfDay(host);
  clock.Set(At(2026, 6, 10, 2, 0, 0));
  TimerTick(host);
  run_state.busy_flag = 1;  // a menu command that was already waiting ran first
  host.RunPosted();
  EXPECT_TRUE(runs.calls.empty());
  clock.Advance(5);
  run_state.busy_flag = 0;
  Tick();
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:00:05"}));
  Tick();
  EXPECT_EQ(runs.calls.size(), 1u);
}

// With run_once set, the event is posted at 14:00 although 2:00 has passed and StartOfDay has run.
// The backup setting is "Yes", yet only maintenance is called. After a good run the program ends
// by destroying the frame, without posting a quit.
TEST_F(SchedulerTest, RunOnceIgnoresTheTimeNeverBacksUpAndIsPostedOnce) {
  SetTime("2:00");
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::BuQRDs, "Yes"));
  clock.Set(At(2026, 6, 10, 14, 0, 0));
  run_state.run_once = 1;
  StartOfDay(host);
  TimerTick(host);
  TimerTick(host);
  EXPECT_EQ(host.posted.size(), 1u);
  host.RunPosted();
  EXPECT_EQ(runs.calls, (Calls{"maintenance 14:00:00"}));
  EXPECT_TRUE(host.frame_destroyed);
  EXPECT_FALSE(host.quit_posted);
}

TEST_F(SchedulerTest, RunOnceAfterAFailedRunRetriesOrEndsTheProgram) {
  clock.Set(At(2026, 6, 10, 14, 0, 0));
  run_state.run_once = 1;
  runs.run_result = report::Outcome::kUnreachable;
  Tick();
  Tick();
  EXPECT_EQ(runs.calls.size(), 2u);  // the window starts it again at each idle tick
  EXPECT_FALSE(host.quit_posted);

  struct Case {
    report::Outcome result;
    ExitStatus status;
  };
  for (Case c : {Case{report::Outcome::kUnreachable, ExitStatus::kUnreachable},
                 Case{report::Outcome::kHalted, ExitStatus::kHalted}}) {
    host.quit_posted = false;
    runs.run_result = c.result;
    SetRunOnceFailure(RunOnceFailure::kEndProgram);
    Tick();
    EXPECT_TRUE(host.quit_posted);
    EXPECT_EQ(host.quit_status, c.status);
  }
}

// [SCHEDULER] RetryMinutes starts a system event that could not reach the server again,
// at most RetryLimit times that day; each try is a note. Off by default.
TEST_F(SchedulerTest, AnUnreachableServerIsTriedAgainWhenRetriesAreSet) {
  struct Case {
    const char* time;
    const char* minutes;  // nullptr: key missing
    const char* limit;
    size_t up_at_call;  // the server answers from this run on (0: never)
    Calls calls;
    std::vector<std::string> notes;  // in order, among the others
  };
  const std::string gone_15 = "the server could not be reached: the system event starts again at ";
  const Case cases[] = {
      {"2:00", nullptr, nullptr, 0, {"maintenance 02:00:00"}, {}},
      {"2:00",
       "15",
       nullptr,
       3,
       {"maintenance 02:00:00", "maintenance 02:15:00", "maintenance 02:30:00"},
       {gone_15 + "02:15 (retry 1 of 3)", "system event retry 1 of 3",
        gone_15 + "02:30 (retry 2 of 3)", "system event retry 2 of 3"}},
      {"2:00",
       "15",
       "2",
       0,
       {"maintenance 02:00:00", "maintenance 02:15:00", "maintenance 02:30:00"},
       {"system event retry 2 of 2",
        "the server could not be reached after 2 retries: no system event until the next day"}},
      {"23:50",
       "15",
       nullptr,
       0,
       {"maintenance 23:50:00"},
       {"the server could not be reached: a retry after 15 minutes would fall on the next day"}},
      {"2:00",
       "soon",
       nullptr,
       0,
       {"maintenance 02:00:00"},
       {"[SCHEDULER] RetryMinutes=soon is not a number from 0 to 1439: 0 used"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.time) + " " + (c.minutes ? c.minutes : "-"));
    fake::Reset();
    runs.steps = 0;
    ResetScheduler();
    run_state.Reset();
    host.notes.clear();
    SetTime(c.time);
    if (c.minutes) {
      ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::RetryMinutes, c.minutes));
    }
    if (c.limit) {
      ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::RetryLimit, c.limit));
    }
    runs.run_result = report::Outcome::kUnreachable;
    runs.during = [&](Host&) {
      if (c.up_at_call && runs.calls.size() >= c.up_at_call)
        runs.run_result = report::Outcome::kCompleted;
    };
    const int hour = c.time[0] == '2' ? 1 : 23;
    clock.Set(At(2026, 6, 10, hour, 49, 0));
    StartOfDay(host);
    TickUntil(At(2026, 6, 11, hour == 1 ? 1 : 12, 0, 0));  // into the next day, not its event
    EXPECT_EQ(runs.calls, c.calls);
    size_t at = 0;
    for (const std::string& note : c.notes) {
      auto found = std::find(host.notes.begin() + at, host.notes.end(), note);
      ASSERT_NE(found, host.notes.end()) << note;
      at = found - host.notes.begin();
    }
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::RetryMinutes, ""));
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::RetryLimit, ""));
  }

  // A retry that is due is what the service's status line names next.
  fake::Reset();
  runs.steps = 0;
  ResetScheduler();
  run_state.Reset();
  SetTime("2:00");
  ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::RetryMinutes, "15"));
  runs.run_result = report::Outcome::kUnreachable;
  clock.Set(At(2026, 6, 10, 1, 59, 58));
  StartOfDay(host);
  EXPECT_FALSE(PendingRetry());
  TickUntil(At(2026, 6, 10, 2, 1, 0));
  ASSERT_TRUE(PendingRetry());
  EXPECT_EQ(*PendingRetry(), At(2026, 6, 10, 2, 15, 0));
}

struct TimeCase {
  const char* value;  // nullptr: key missing
  const char* shown_at_start;
  const char* shown_after_tick;
  bool said;  // a value that is not a time of day stays in the status line
};

TEST_F(SchedulerTest, UnusableTimesScheduleNothingAndNeverRun) {
  const TimeCase cases[] = {
      {nullptr, "<no event scheduled>", "<no event scheduled>", false},
      {"", "<no event scheduled>", "<no event scheduled>", false},
      {"7.30", "<no event scheduled>", "<no event scheduled>", true},
      {"7 :30", "<no event scheduled>", "<no event scheduled>", true},
      {"0230", "<no event scheduled>", "<no event scheduled>", true},
      {"25:99", "<no event scheduled>", "<no event scheduled>", true},
      {"65538:1", "<no event scheduled>", "<no event scheduled>", true},  // not 2:01
      {"-3:00", "-3:00", "-3:00", false},  // no event; the tick leaves the field alone
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(missing)");
    std::filesystem::remove(root / "MORVEK.INI");
    if (c.value) {
      SetTime(c.value);
    }
    run_state.Reset();
    host.texts.clear();
    runs.calls.clear();
    clock.Set(At(2026, 6, 10, 0, 0, 0));
    StartOfDay(host);
    EXPECT_EQ(host.texts[kEventId], c.shown_at_start);
    EXPECT_EQ(run_state.last_event_day, -1);
    for (int i = 0; i < 24 * 60; ++i) {  // every minute of the day
      Tick();
      clock.Advance(60);
    }
    EXPECT_EQ(host.texts[kEventId], c.shown_after_tick);
    EXPECT_EQ(host.texts[kStatusId],
              c.said ? "Time=" + std::string(c.value) + " is no time of day: Configure > Scheduler"
                     : "just waiting around...");
    KeepStatus({});
    EXPECT_TRUE(runs.calls.empty());
    EXPECT_EQ(run_state.last_event_day, -1);
  }
}

// ChangeEventTime shows the padded form at once, without waiting for a tick, and decides today's
// mark afresh: a passed time marks the day, a time still ahead clears the mark even if the day was
// done. A leading space is accepted.
TEST_F(SchedulerTest, ChangingTheTime) {
  clock.Set(At(2026, 6, 10, 10, 0, 0));
  SetTime("3:00");
  StartOfDay(host);
  EXPECT_EQ(run_state.last_event_day, 160);

  EXPECT_TRUE(ChangeEventTime(host, "9:30"));  // already passed: done for today
  EXPECT_EQ(host.texts[kEventId], "09:30:00");
  EXPECT_EQ(run_state.last_event_day, 160);

  EXPECT_TRUE(ChangeEventTime(host, " 10:30"));  // still ahead: armed again today
  EXPECT_EQ(run_state.last_event_day, -1);
  TickUntil(At(2026, 6, 10, 10, 31, 0));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 10:30:00"}));

  // "-3:00" parses, so the call succeeds and stores the hour as -3. Text that doesn't parse fails
  // and sets hour and minute to -1.
  EXPECT_TRUE(ChangeEventTime(host, "-3:00"));  // no event; the day stays as it was
  EXPECT_EQ(run_state.event_hour, -3);
  EXPECT_EQ(run_state.last_event_day, 160);

  EXPECT_FALSE(ChangeEventTime(host, "half past ten"));
  EXPECT_EQ(run_state.event_hour, -1);
  EXPECT_EQ(run_state.event_minute, -1);
  EXPECT_EQ(host.texts[kEventId], "<no event scheduled>");
  EXPECT_FALSE(ChangeEventTime(host, "11"));  // the hour alone is not a time
  // The 11 that was read must not stay behind as the hour.
  EXPECT_EQ(run_state.event_hour, -1);
  EXPECT_EQ(run_state.event_minute, -1);
}

TEST_F(SchedulerTest, ClockSetBackOrForwardRunsTheEventAtMostOncePerDate) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 59, 59));
  StartOfDay(host);
  TickUntil(At(2026, 6, 10, 2, 0, 2));
  // 02:00 passes a second time, but the date is still the marked day 160, so nothing starts. On 11
  // June the day differs and 17:45 is past 2:00, so the first tick runs the event.
  clock.Set(At(2026, 6, 10, 1, 0, 0));  // set back an hour
  TickUntil(At(2026, 6, 10, 2, 30, 0));
  EXPECT_EQ(runs.calls.size(), 1u);
  clock.Set(At(2026, 6, 11, 17, 45, 0));  // forward a day: the late tick still runs it
  TickUntil(At(2026, 6, 11, 17, 45, 3));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:00:00", "maintenance 17:45:00"}));
}

// The zone has to be in place before a test calls At, because mktime reads it. In the POSIX
// string, -1 means one hour east of UTC, and M3.5.0 and M10.5.0 are the last Sundays of March and
// October.
class SchedulerDstTest : public SchedulerTest {
 protected:
  // Central European time, with its summer time rules written out.
  void SetUp() override { SetUpIn("CET-1CEST,M3.5.0,M10.5.0/3"); }
};

TEST_F(SchedulerDstTest, SkippedAndRepeatedHoursRunTheEventOnce) {
  SetTime("2:30");
  // 29 March 2026: 02:00 becomes 03:00; 02:30 never comes, the event runs at 03:00.
  clock.Set(At(2026, 3, 29, 1, 0, 0));
  StartOfDay(host);
  TickUntil(At(2026, 3, 29, 4, 0, 0));
  EXPECT_EQ(runs.calls, (Calls{"maintenance 03:00:00"}));
  // 25 October 2026: 03:00 goes back to 02:00; 02:30 comes twice, the event runs once.
  runs.calls.clear();
  clock.Set(At(2026, 10, 25, 1, 0, 0));
  // Counted in elapsed seconds: four real hours from 01:00 summer time pass through 02:30 twice
  // and end at 04:00 winter time. Both passes fall on the same date, so the day mark stops the
  // second.
  TickUntil(At(2026, 10, 25, 1, 0, 0) + 4 * 3600);
  EXPECT_EQ(runs.calls, (Calls{"maintenance 02:30:00"}));
}

TEST_F(SchedulerTest, NoTimerShowsTheStopBox) {
  TimerFailed(host);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Out of timers");
  EXPECT_EQ(host.boxes[0].caption, "Timer error");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kStop);
  EXPECT_EQ(host.boxes[0].buttons, BoxButtons::kOk);
}

TEST_F(SchedulerTest, DataDirectoryReminderCarriesTheFullPath) {
  CheckDataDirectory(host);  // default directory, not there
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Please remember to fill in the Quarn data directory correctly.");
  EXPECT_EQ(host.boxes[0].caption, "c:\\vandr\\data\\system.qrd");
  EXPECT_EQ(host.boxes[0].icon, BoxIcon::kInformation);

  std::filesystem::create_directories(root / "data");
  std::string dir = (root / "data").string();
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, dir));
  CheckDataDirectory(host);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].caption, dir + "/system.qrd");

  { std::FILE* f = std::fopen((root / "data" / "SYSTEM.QRD").c_str(), "wb"); std::fclose(f); }
  CheckDataDirectory(host);  // found without regard to case
  EXPECT_EQ(host.boxes.size(), 2u);
}

TEST_F(SchedulerTest, SetUpTestsTheTimeOnceTheReminderIsAnswered) {
  SetTime("2:00");
  clock.Set(At(2026, 6, 10, 1, 59, 30));
  // Moves the clock past the event while the box is open. If the time were tested before the box,
  // at 01:59:30, the day would stay armed and the first tick at 02:01 would start the run.
  host.on_box = [&](const RecordedBox&) { clock.Set(At(2026, 6, 10, 2, 1, 0)); };
  SetUpSchedule(host);  // the default data directory is not there: the reminder
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.texts[kEventId], "2:00");
  EXPECT_EQ(run_state.last_event_day, 160);  // the box was left open past the time: done for today
  TickUntil(At(2026, 6, 10, 3, 0, 0));
  EXPECT_TRUE(runs.calls.empty());
}

}  // namespace
}  // namespace morvek
