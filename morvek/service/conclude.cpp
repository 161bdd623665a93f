/*
 * Turns a finished run's record into an end word, an exit status and the program's next steps.
 * Conclude publishes first, so the record is out before any quit is posted or another run is
 * queued.
 */
#include "morvek/service/conclude.h"

#include <algorithm>
#include <string>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/report/publish.h"
#include "morvek/service/scheduler.h"

namespace morvek {

Outcome EndingOf(const report::RunRecord& r) {
  switch (r.outcome) {
    case report::Outcome::kCompleted: return Outcome::kDone;
    case report::Outcome::kHeld: return Outcome::kHeld;
    case report::Outcome::kHalted: return Outcome::kHalted;
    case report::Outcome::kUnreachable: return Outcome::kUnreachable;
    case report::Outcome::kLost: return Outcome::kLost;
    case report::Outcome::kFailed: break;
  }
  // A refused restore is recorded as kFailed too; only its exit status tells it apart.
  return r.exit_status == ExitCode(ExitStatus::kRestoreRefused) ? Outcome::kRefused
                                                                : Outcome::kFailed;
}

namespace {

// Why the brake held the record's events, each reason once.
std::string HeldWords(const report::RunRecord& r) {
  std::vector<std::string> reasons;
  for (const report::EventRecord& e : r.events)
    if (e.held && std::find(reasons.begin(), reasons.end(), *e.held) == reasons.end())
      reasons.push_back(*e.held);
  std::string words;
  for (const std::string& reason : reasons) words += (words.empty() ? "" : "; ") + reason;
  // With no held event that gives words, the record's own reason stands in, or an empty text.
  return words.empty() ? r.reason.value_or("") : words;
}

}  // namespace

void NoteEndOf(Host& host, Work work, const report::RunRecord& record) {
  NoteEnd(host, work, EndingOf(record));
}

ExitStatus ExitStatusOf(const report::RunRecord& record) {
  return static_cast<ExitStatus>(record.exit_status);
}

void Conclude(Shell& host, const report::RunRecord& record) {
  report::Publish(record);
  // A held run the sysop watches: the box says why and offers the way through, run from
  // the loop once this run is over.
  if (record.outcome == report::Outcome::kHeld && !run_state.run_once &&
      host.OfferBrakeRelease(HeldWords(record)))
    host.Post([&host] {
      // ReleasedRun returns nothing when another run is busy by then, and nothing is concluded.
      // Otherwise the released run takes this same path, publishing included. The lambda keeps a
      // reference, so host must outlive the posted call.
      if (std::optional<report::RunRecord> released = ReleasedRun(host)) Conclude(host, *released);
    });
  if (record.program_ends) host.PostQuit(ExitStatus::kFailure);
  if (record.outcome == report::Outcome::kHalted && run_state.exit_flag)
    host.PostQuit(ExitStatus::kHalted);
  // An unfinished run leaves the fall and the frame alone; in run-once mode StartRunOnce then
  // decides between quitting and a retry.
  if (!record.run_completed) return;
  if (run_state.fall_direction != 0) {
    // TimerTick reads this flag: it changes the idle status and makes a due daily event begin with
    // the rescue.
    run_state.fooling_flag = 1;
    host.Fall(run_state.fall_direction);
  }
  if (!run_state.run_once) return;
  host.DestroyFrame();
  if (record.outcome == report::Outcome::kHeld) host.PostQuit(ExitStatus::kBrakeHeld);
}

}  // namespace morvek
