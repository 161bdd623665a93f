#include "morvek/service/scheduler.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "morvek/host/run_control.h"
#include "morvek/host/run_notes.h"
#include "morvek/report/account.h"
#include "morvek/service/conclude.h"
#include "morvek/service/check_data_directory.h"
#include "morvek/service/night_summary.h"
#include "morvek/service/runs.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "platform/format.h"

namespace morvek {

namespace {

// RunMaintenance between its start and end notes.
report::RunRecord NotedMaintenanceRun(Host& host, bool backup_incomplete) {
  NoteStart(host, Work::MaintenanceRun);
  report::RunRecord run = CurrentRuns().Maintenance(host, backup_incomplete);
  NoteEndOf(host, Work::MaintenanceRun, run);
  if (run.run_completed)
    host.Note(platform::Format(text::kNotePurged,
                               report::PurgedText(run.Purged(), run.Refused()).c_str()));
  return run;
}

constexpr int kRescueMs = 2000;

// A run-once start posted to the message loop and not yet begun: ticks in between must
// not post a second one.
bool run_once_pending = false;
RunOnceFailure run_once_failure = RunOnceFailure::RetryNextTick;

}  // namespace

std::string EventTimeText() {
  return platform::Format(text::kEventTimeShown, run_state.event_hour, run_state.event_minute);
}

namespace {

// At or after event_hour:event_minute, on hours and minutes only.
bool EventTimeReached(const std::tm& now) {
  return now.tm_hour > run_state.event_hour ||
         (now.tm_hour == run_state.event_hour && now.tm_min >= run_state.event_minute);
}

// "%d:%d" into the two scheduler fields; false when two numbers were not obtained (the
// hour may then hold what was read) or they are not a time of day. A negative hour is no
// event, as the Scheduler dialog stores it ("-1:-1"), and no fault.
bool ParseEventTime(std::string_view text) {
  int hour = -1, minute = -1;
  bool ok = ScanTime(text, &hour, &minute) && (hour < 0 || IsTimeOfDay(hour, minute));
  run_state.event_hour = static_cast<int16_t>(hour);
  run_state.event_minute = static_cast<int16_t>(minute);
  return ok;
}

// The daily event, run from the message loop after the tick that found it due.
void StartDailyEvent(Host& host, int16_t day, int16_t day_before, bool rescue,
                     uint32_t tick_start) {
  if (rescue) {
    int waited = static_cast<int>(platform::TickCount() - tick_start);
    if (waited < kRescueMs) host.PumpFor(kRescueMs - waited);
    host.RestorePosition();
  }
  if (run_state.busy_flag) {
    // Something else started in between (a menu command that was already waiting): arm
    // the day again so that the event starts at the first idle tick after that run.
    if (run_state.last_event_day == day) run_state.last_event_day = day_before;
    return;
  }
  if (auto night = SystemEvent(host, report::Kind::SystemEvent)) Conclude(host, *night);
}

void StartRunOnce(Host& host) {
  run_once_pending = false;
  if (run_state.busy_flag) return;  // the next idle tick posts it again
  report::RunRecord run = NotedMaintenanceRun(host, false);
  run.kind = report::Kind::RunOnce;
  Conclude(host, run);
  if (run.run_completed || run_once_failure != RunOnceFailure::EndProgram) return;
  host.PostQuit(ExitStatusOf(run));
}

// Start of day, steps 1-2: the event time from the settings into control 151. A stored
// time that is not one is said once, in the status line (kept until a run starts) and to
// the console; no event is shown.
void LoadEventTime(Host& host) {
  std::string text = ReadSetting(section::SCHEDULER, key::Time);
  if (!ParseEventTime(text)) {
    run_state.event_hour = -1;
    host.SetItemText(kEventId, text::kNoEvent);
    if (!text.empty()) {
      const std::string line = platform::Format(text::kBadEventTime, text.c_str());
      host.Note(line, platform::Priority::Warning);
      host.ShowStatus(line);
      KeepStatus(line);
    }
  } else {
    host.SetItemText(kEventId, text);
  }
}

// Start of day, step 3: a time already passed counts as done for today.
void MarkPassedEventDone() {
  if (run_state.event_hour < 0) return;
  std::tm now = platform::LocalNow();
  if (EventTimeReached(now)) run_state.last_event_day = static_cast<int16_t>(now.tm_yday);
}

}  // namespace

void StartOfDay(Host& host) {
  LoadEventTime(host);
  MarkPassedEventDone();
}

void SetUpSchedule(Host& host) {
  LoadEventTime(host);
  CheckDataDirectory(host);
  MarkPassedEventDone();
}

void TimerFailed(Host& host) {
  host.MessageBox(text::kOutOfTimers, text::kTimerError, BoxIcon::Stop, BoxButtons::Ok);
}

void TimerTick(Host& host) {
  uint32_t tick_start = platform::TickCount();
  std::tm now = platform::LocalNow();

  char clock[32];
  std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
  host.SetItemText(kClockId, clock);

  if (run_state.busy_flag == 0) {
    if (run_state.fooling_flag == 1)
      host.ShowStatus(text::kFooling);
    else
      host.ShowStatus(KeptStatus().empty() ? text::kWaiting : KeptStatus());
    if (run_state.event_hour >= 0) host.SetItemText(kEventId, EventTimeText());
  }

  int16_t today = static_cast<int16_t>(now.tm_yday);
  if (run_state.event_hour >= 0 && run_state.busy_flag == 0 && run_state.run_once == 0 &&
      EventTimeReached(now) && today != run_state.last_event_day) {
    int16_t day_before = run_state.last_event_day;
    run_state.last_event_day = today;
    bool rescue = run_state.fooling_flag == 1;
    if (rescue) {
      run_state.fooling_flag = 0;
      host.ShowStatus(text::kRescue);
    }
    host.Post([&host, today, day_before, rescue, tick_start] {
      StartDailyEvent(host, today, day_before, rescue, tick_start);
    });
  }

  if (run_state.run_once == 1 && run_state.busy_flag == 0 && !run_once_pending) {
    run_once_pending = true;
    host.Post([&host] { StartRunOnce(host); });
  }

  if (run_state.show_command >= 0) {
    host.ShowFrame(run_state.show_command);
    run_state.show_command = -1;
  }
}

std::optional<report::RunRecord> SystemEvent(Host& host, report::Kind kind) {
  if (run_state.busy_flag == 1) return std::nullopt;
  NoteStart(host, Work::SystemEvent);
  report::RunRecord night;
  std::optional<report::RunRecord> run;
  if (IsYes(ReadSetting(section::EVENTS, key::BuQRDs))) {
    NoteStart(host, Work::Backup);
    const report::RunRecord backup = CurrentRuns().EventBackup(host);
    const bool whole = backup.outcome == report::Outcome::Completed;
    NoteEnd(host, Work::Backup, whole ? Outcome::Done : Outcome::Incomplete);
    // Skipped files, or none found: the run goes on, and its brake decides.
    const bool go_on = whole || (backup.outcome == report::Outcome::Failed && !backup.program_ends);
    if (go_on && run_state.busy_flag == 0) run = NotedMaintenanceRun(host, !whole);
    night = report::SystemEventRecord(backup, run ? &*run : nullptr);
  } else {
    run = NotedMaintenanceRun(host, false);
    night = *run;
  }
  night.kind = kind;
  const Outcome ending = run ? EndingOf(*run) : Outcome::Incomplete;
  NoteEnd(host, Work::SystemEvent, ending);
  KeepStatus(NightEndStatus(ending, night));
  return night;
}

bool ChangeEventTime(Host& host, std::string_view text) {
  if (!ParseEventTime(text)) {
    run_state.event_hour = run_state.event_minute = -1;
    host.SetItemText(kEventId, text::kNoEvent);
    return false;
  }
  host.SetItemText(kEventId, EventTimeText());
  if (run_state.event_hour >= 0) {
    std::tm now = platform::LocalNow();
    run_state.last_event_day =
        EventTimeReached(now) ? static_cast<int16_t>(now.tm_yday) : int16_t{-1};
  }
  return true;
}

void SetRunOnceFailure(RunOnceFailure policy) { run_once_failure = policy; }

void ResetScheduler() {
  KeepStatus({});
  run_once_pending = false;
  run_once_failure = RunOnceFailure::RetryNextTick;
}

}  // namespace morvek
