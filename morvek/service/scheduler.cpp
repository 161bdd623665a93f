#include "morvek/service/scheduler.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "morvek/host/run_control.h"
#include "morvek/host/run_notes.h"
#include "morvek/report/account.h"
#include "morvek/report/ping.h"
#include "morvek/service/conclude.h"
#include "morvek/service/check_data_directory.h"
#include "morvek/service/night_summary.h"
#include "morvek/service/runs.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "platform/count.h"
#include "platform/format.h"

namespace morvek {

namespace {

// RunMaintenance between its start and end notes; after a completed run what it purged, a
// warning when the server refused or left unanswered a command.
report::RunRecord NotedMaintenanceRun(Shell& host, const BackupBefore& backup = {}) {
  NoteStart(host, Work::kMaintenanceRun);
  report::RunRecord run = CurrentRuns().Maintenance(host, backup);
  NoteEndOf(host, Work::kMaintenanceRun, run);
  if (run.run_completed) {
    const report::ItemCounts refused = run.Refused(), unanswered = run.Unanswered();
    host.Note(platform::Format(text::kNotePurged,
                               report::PurgedText(run.Purged(), refused, unanswered).c_str()),
              refused.empty() && unanswered.empty() ? platform::Priority::kNotice
                                                    : platform::Priority::kWarning);
  }
  return run;
}

constexpr int kRescueMs = 2000;

// A run-once start posted to the message loop and not yet begun: ticks in between must
// not post a second one.
bool run_once_pending = false;
RunOnceFailure run_once_failure = RunOnceFailure::kRetryNextTick;

// The retry of the day's system event after it could not reach the server.
struct Retry {
  int16_t day = -1;  // the day of the event and its retries
  int done = 0;      // retries started that day
  bool armed = false;
  bool pending = false;  // posted, not yet begun
  int64_t at = 0;        // calendar seconds of the next one
};
Retry retry;

constexpr int kMaxRetryMinutes = 1439;
constexpr int kMaxRetryLimit = 99;

// A [SCHEDULER] count; missing or empty, the default; a value that is not a count is said
// (a warning) and the default used.
int ReadRetryCount(Shell& host, std::string_view key, int max) {
  std::string value = ReadSetting(section::SCHEDULER, key);
  const size_t first = value.find_first_not_of(" \t");
  value = first == std::string::npos
              ? ""
              : value.substr(first, value.find_last_not_of(" \t") - first + 1);
  const int used = DefaultNumber(section::SCHEDULER, key);
  if (value.empty()) return used;
  if (std::optional<int64_t> n = platform::ParseCount(value, max)) return static_cast<int>(*n);
  host.Note(
      platform::Format(text::kBadRetrySetting, std::string(key).c_str(), value.c_str(), max, used),
      platform::Priority::kWarning);
  return used;
}

// After a system event of `day` ended: when it could not reach the server and
// RetryMinutes is set, the next try is armed for that many minutes later, at most
// RetryLimit times that day; each decision is a line for the console's reader.
void PlanRetry(Shell& host, report::Outcome outcome, int16_t day) {
  if (retry.day != day) retry = Retry{day};
  retry.armed = false;
  if (outcome != report::Outcome::kUnreachable) return;
  const int minutes = ReadRetryCount(host, key::RetryMinutes, kMaxRetryMinutes);
  if (minutes == 0) return;
  const int limit = ReadRetryCount(host, key::RetryLimit, kMaxRetryLimit);
  if (retry.done >= limit) {
    if (limit > 0)
      host.Note(platform::Format(text::kRetryGivenUp, limit), platform::Priority::kError);
    return;
  }
  const int64_t at = platform::Now() + int64_t{minutes} * 60;
  const std::tm when = platform::LocalTime(at);
  if (when.tm_yday != day) {
    host.Note(platform::Format(text::kRetryTooLate, minutes), platform::Priority::kError);
    return;
  }
  retry.armed = true;
  retry.at = at;
  host.Note(platform::Format(text::kRetryArmed, when.tm_hour, when.tm_min, retry.done + 1, limit),
            platform::Priority::kWarning);
}

// The night's system event, pinged as it begins, concluded, and tried again when it
// could not reach the server.
void RunNight(Shell& host, int16_t day) {
  report::PingNightStarted();
  if (auto night = SystemEvent(host, report::Kind::kSystemEvent)) {
    Conclude(host, *night);
    PlanRetry(host, night->outcome, day);
  }
}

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
void StartDailyEvent(Shell& host, int16_t day, int16_t day_before, bool rescue,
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
  RunNight(host, day);
}

// A retry that came due, from the message loop.
void StartRetry(Shell& host) {
  retry.pending = false;
  if (run_state.busy_flag) {  // the next idle tick posts it again
    retry.armed = true;
    return;
  }
  const int limit = ReadRetryCount(host, key::RetryLimit, kMaxRetryLimit);
  ++retry.done;
  host.Note(platform::Format(text::kRetryStarts, retry.done, limit), platform::Priority::kWarning);
  RunNight(host, retry.day);
}

void StartRunOnce(Shell& host) {
  run_once_pending = false;
  if (run_state.busy_flag) return;  // the next idle tick posts it again
  report::PingNightStarted();
  report::RunRecord run = NotedMaintenanceRun(host);
  run.kind = report::Kind::kRunOnce;
  Conclude(host, run);
  if (run.run_completed || run_once_failure != RunOnceFailure::kEndProgram) return;
  host.PostQuit(ExitStatusOf(run));
}

// Start of day, steps 1-2: the event time from the settings into control 151. A stored
// time that is not one is said once, in the status line (kept until a run starts) and to
// the console; no event is shown.
void LoadEventTime(Shell& host) {
  std::string text = ReadSetting(section::SCHEDULER, key::Time);
  if (!ParseEventTime(text)) {
    run_state.event_hour = -1;
    host.SetItemText(kEventId, text::kNoEvent);
    if (!text.empty()) {
      host.Note(platform::Format(text::kBadEventTime, text.c_str()), platform::Priority::kWarning);
      const std::string brief = platform::Format(text::kStatusBadEventTime, text.c_str());
      host.ShowStatus(brief);
      KeepStatus(brief);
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

void StartOfDay(Shell& host) {
  LoadEventTime(host);
  MarkPassedEventDone();
}

void SetUpSchedule(Shell& host) {
  LoadEventTime(host);
  CheckDataDirectory(host);
  MarkPassedEventDone();
}

void TimerFailed(Shell& host) {
  host.MessageBox(text::kOutOfTimers, text::kTimerError, BoxIcon::kStop, BoxButtons::kOk);
}

void TimerTick(Shell& host) {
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

  if (retry.armed && run_state.busy_flag == 0 && run_state.run_once == 0) {
    if (today != retry.day) {
      retry.armed = false;  // the day is over: the next day has its own event
    } else if (platform::Now() >= retry.at && !retry.pending) {
      retry.armed = false;
      retry.pending = true;
      host.Post([&host] { StartRetry(host); });
    }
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

std::optional<report::RunRecord> SystemEvent(Shell& host, report::Kind kind) {
  if (run_state.busy_flag == 1) return std::nullopt;
  NoteStart(host, Work::kSystemEvent);
  report::RunRecord night;
  std::optional<report::RunRecord> run;
  if (IsYes(ReadSetting(section::EVENTS, key::BuQRDs))) {
    NoteStart(host, Work::kBackup);
    const report::RunRecord backup = CurrentRuns().EventBackup(host);
    const bool whole = backup.outcome == report::Outcome::kCompleted;
    NoteEnd(host, Work::kBackup, whole ? Outcome::kDone : Outcome::kIncomplete);
    // Skipped files, or none found: the run goes on, and its brake decides.
    const bool go_on =
        whole || (backup.outcome == report::Outcome::kFailed && !backup.program_ends);
    if (go_on && run_state.busy_flag == 0)
      run = NotedMaintenanceRun(host, BackupBefore{!whole, backup.log_lines});
    night = report::SystemEventRecord(backup, run ? &*run : nullptr);
  } else {
    run = NotedMaintenanceRun(host);
    night = *run;
  }
  night.kind = kind;
  const Outcome ending = run ? EndingOf(*run) : Outcome::kIncomplete;
  NoteEnd(host, Work::kSystemEvent, ending);
  KeepStatus(NightEndStatus(ending, night));
  return night;
}

std::optional<report::RunRecord> ReleasedRun(Shell& host) {
  if (run_state.busy_flag == 1) return std::nullopt;
  run_state.release_brake = 1;
  report::RunRecord run = NotedMaintenanceRun(host);
  run.kind = report::Kind::kRun;
  // The released purges end the night they were held in.
  KeepStatus(NightEndStatus(EndingOf(run), run));
  return run;
}

bool ChangeEventTime(Shell& host, std::string_view text) {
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

std::optional<int64_t> PendingRetry() {
  if (!retry.armed && !retry.pending) return std::nullopt;
  return retry.at;
}

void ResetScheduler() {
  retry = Retry{};
  KeepStatus({});
  run_once_pending = false;
  run_once_failure = RunOnceFailure::kRetryNextTick;
}

}  // namespace morvek
