#pragma once
// The daily scheduler: the start-of-day steps of the main window's set-up, the one-second
// tick, the system event and the Scheduler dialog's change of the event time. Toolkit
// neutral: it talks to the user through Host and asks the time of platform's clock.
//
// The tick never runs long work inside itself. It starts the system event and the
// run-once maintenance run through Host::Post, so that the tick's own handler has
// returned (a toolkit timer does not fire again while its handler runs) and nested ticks
// keep the clock going during the run. last_event_day is set in the tick, before anything
// pumps, and a run-once start that is posted but not yet begun is never posted twice.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morvek/host/host.h"
#include "morvek/report/run_record.h"

namespace morvek {

// Start of day (main-window set-up): reads SCHEDULER Time into event_hour and
// event_minute, shows it (or "<no event scheduled>") in control 151, and marks today as
// done when the time has already passed. The host then creates its one-second timer.
void StartOfDay(Shell& host);
// The main window's first set-up steps: the event time into control 151,
// CheckDataDirectory, then the test whether today's time has passed, so that the time is
// taken once the reminder box has been answered.
void SetUpSchedule(Shell& host);

// The host could not get its timer: the "Out of timers" / "Timer error" stop box.
// Start-up goes on without clock and schedule.
void TimerFailed(Shell& host);

// Handler of the one-second timer; the host calls it every second, also while a run
// pumps messages (nested ticks are expected and harmless).
void TimerTick(Shell& host);

// The configured work of the daily event: EventBackup first when EVENTS BuQRDs is Yes
// and RunMaintenance only if the backup went through (also with files skipped or none
// found: the run's safety brake decides); otherwise RunMaintenance alone. Returns the
// night's record, of kind, which the caller concludes (conclude.h); nothing while busy_flag
// is set. Also Run Now > System Event; does not touch last_event_day.
std::optional<report::RunRecord> SystemEvent(Shell& host, report::Kind kind);
// The maintenance run once with the safety brake released (as --release-brake), of kind
// Run: what the sysop asked for after a held run. Nothing while busy_flag is set.
std::optional<report::RunRecord> ReleasedRun(Shell& host);

// Changing the time (the Scheduler dialog, once confirmed): parses text as "%d:%d"
// straight into event_hour and event_minute. False when two numbers were not obtained or
// they are not a time of day (IsTimeOfDay; a negative hour is no event and accepted):
// both are then -1, control 151 shows "<no event scheduled>" and the caller reports the
// error. True otherwise: control 151 shows "%02d:%02d:00" and, when the hour is 0 or
// more, last_event_day becomes today if the new time has already passed today, else -1
// (a negative hour leaves last_event_day alone).
bool ChangeEventTime(Shell& host, std::string_view text);

// event_hour:event_minute as control 151 and the Scheduler dialog show it, "%02d:%02d:00".
std::string EventTimeText();

// What a run-once run that did not complete (halted without an exit request, or server
// unreachable) leads to. The window starts it again at the next idle tick; the headless
// program, with nobody there to dismiss a box, ends with the run's exit status instead
// (2 server unreachable, 3 halted) through Host::PostQuit.
enum class RunOnceFailure { kRetryNextTick, kEndProgram };
void SetRunOnceFailure(RunOnceFailure policy);

// When the retry of today's system event (RetryMinutes) starts, in calendar seconds;
// nullopt when none is due.
std::optional<int64_t> PendingRetry();

// Puts the scheduler's own state (the pending run-once start, the failure policy) back to
// its initial value; run_state.Reset() covers the rest. For tests.
void ResetScheduler();

}  // namespace morvek
