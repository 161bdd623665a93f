/*
 * Gathers the facts of one run into a RunRecord and settles its outcome, exit status and times in
 * Close. Counting goes to the last entry of the event list while event_open_ is set, so StartEvent
 * must come before Count, Unanswered and CommandRefused, which otherwise do nothing. The subject
 * sets live as long as the Account and span its events, which keeps a subject from being counted
 * again by a later event. SystemEventRecord then merges the closed records of a backup and the run
 * after it.
 */
#include "morvek/report/account.h"

#include <string>

#include "morvek/host/exit_status.h"
#include "platform/join.h"
#include "platform/clock.h"

namespace morvek::report {

namespace {

double SecondsSince(uint32_t tick) {
  // Unsigned subtraction stays right when the 32-bit millisecond counter wraps: from 4294967000 to
  // 704 is 1000 ms, so 1.0. Spans of 2^32 ms (about 49.7 days) or more come out too short.
  return static_cast<uint32_t>(platform::TickCount() - tick) / 1000.0;
}

std::string JoinNames(const std::vector<SkippedFile>& skipped) {
  std::vector<std::string> names;
  for (const SkippedFile& s : skipped) names.push_back(s.name);
  return platform::Join(names, " ");
}

}  // namespace

Account::Account(Kind kind) {
  record_.kind = kind;
  record_.start = MomentOf(platform::Now());
  start_tick_ = platform::TickCount();
}

void Account::End(Outcome outcome, std::string_view reason) {
  if (end_noted_) return;
  end_noted_ = true;
  record_.outcome = outcome;
  record_.reason = std::string(reason);
}

void Account::SetExitStatus(int exit_status) {
  if (exit_noted_) return;
  exit_noted_ = true;
  record_.exit_status = exit_status;
}

void Account::StartEvent(const EventRow& row, bool ran, bool files_on_disk) {
  // Closes an event still open, so its seconds are taken before events.back() becomes the new one.
  EndEvent();
  EventRecord event;
  event.key = std::string(row.key);
  event.ran = ran;
  // An event that did not run, or names no items, keeps its three counts unset, which is distinct
  // from a count of 0. Otherwise the items it may touch start at 0 in all three.
  if (ran && row.names_items()) {
    event.purged.emplace();
    for (size_t i = 0; i < row.kind_count; ++i)
      if (row.kinds[i] != Item::kFiles || files_on_disk) (*event.purged)[row.kinds[i]] = 0;
    event.refused = event.purged;
    event.unanswered = event.purged;
  }
  record_.events.push_back(std::move(event));
  event_open_ = true;
  event_tick_ = platform::TickCount();
}

void Account::Count(Item item, uint32_t id, bool accepted) {
  if (!event_open_) return;
  EventRecord& event = record_.events.back();
  if (!event.purged) return;
  // A later batch naming a subject already deleted tonight is no refusal; a membership's
  // commands were counted as they were sent.
  if (!accepted && item != Item::kMemberships &&
      !(item == Item::kSubjects && subjects_accepted_.count(id)))
    CommandRefused();
  // Subject 7 refused, then accepted, then refused again gives one refused and one purged: the
  // second refusal finds it in subjects_accepted_ and returns.
  if (item == Item::kSubjects) {
    if (accepted && !subjects_accepted_.insert(id).second) return;
    if (!accepted && (subjects_accepted_.count(id) || !subjects_refused_.insert(id).second))
      return;
  }
  ++(*(accepted ? event.purged : event.refused))[item];
}

void Account::Unanswered(Item item, uint32_t id) {
  if (!event_open_) return;
  EventRecord& event = record_.events.back();
  if (!event.unanswered) return;
  // The insert stands last so that a subject already answered is not entered as unanswered. An
  // answer that comes after this call is still counted by Count.
  if (item == Item::kSubjects && (subjects_accepted_.count(id) || subjects_refused_.count(id) ||
                                  !subjects_unanswered_.insert(id).second))
    return;
  ++(*event.unanswered)[item];
}

void Account::CommandRefused() {
  if (!event_open_) return;
  EventRecord& event = record_.events.back();
  // An event without item counts can still have a command refused, so the map is made here on
  // first need.
  if (!event.refused) event.refused.emplace();
  ++(*event.refused)[Item::kCommands];
}

void Account::EndEvent() {
  if (!event_open_) return;
  event_open_ = false;
  record_.events.back().seconds = SecondsSince(event_tick_);
}

void Account::ServerTime(uint32_t server_now, int64_t host_now) {
  record_.server_time = server_now;
  record_.host_time = host_now;
}

void Account::BackupFile(std::string_view name, uint64_t source_bytes, uint64_t qrz_bytes,
                         double seconds, bool kept) {
  record_.has_backup = true;
  record_.backup_files.push_back({std::string(name), source_bytes, qrz_bytes, seconds, kept});
}

void Account::Skipped(std::string_view name, std::string_view reason) {
  record_.has_backup = true;
  record_.skipped.push_back({std::string(name), std::string(reason)});
}

void Account::AddEventUnlessNoted(const EventRow& row, bool on) {
  std::vector<EventRecord>& events = record_.events;
  for (const EventRecord& e : events)
    if (e.key == row.key) return;
  // Copied before StartEvent, which appends an entry: afterwards back() is the new event, and a
  // reference to the old one could dangle.
  const std::optional<std::string> held = events.empty() ? std::nullopt : events.back().held;
  StartEvent(row, on && !held);
  if (on) events.back().held = held;  // an event that is off is never held
}

void Account::Held(std::string_view title, std::string_view why) {
  // With no event open, the hold is noted just as the end of the run. For an open one the counts
  // are dropped, so the held event reads as not run instead of as run with zeros.
  if (event_open_) {
    EventRecord& event = record_.events.back();
    event.ran = false;
    event.purged.reset();
    event.refused.reset();
    event.unanswered.reset();
    event.held = std::string(why);
  }
  End(Outcome::kHeld, std::string(title) + ": " + std::string(why));
}

RunRecord Account::Close() {
  EndEvent();
  // The outcome, status and times below are set on this copy; record_ keeps what was noted.
  RunRecord r = record_;
  if (!end_noted_ && !r.skipped.empty()) {
    // A backup that skipped a file did not do its work, whatever followed it.
    r.outcome = Outcome::kFailed;
    r.reason = "backup incomplete, skipped " + JoinNames(r.skipped);
  }
  // Must follow the check for skipped files: that may turn the outcome into kFailed, and the
  // status derived here is then 1.
  if (!exit_noted_) r.exit_status = ExitStatusOf(r.outcome);
  r.end = MomentOf(platform::Now());
  r.seconds = SecondsSince(start_tick_);
  return r;
}

RunRecord SystemEventRecord(const RunRecord& backup, const RunRecord* run) {
  RunRecord night = backup;
  night.kind = Kind::kSystemEvent;
  if (!run) return night;
  night.end = run->end;
  // The sum of the two lengths, so a pause between backup and run is not in it, although end is
  // the run's.
  night.seconds = backup.seconds + run->seconds;
  night.events = run->events;
  night.bases = run->bases;
  night.server_time = run->server_time;
  night.host_time = run->host_time;
  // Failed with nothing skipped marks the backup that found no file, and its end stands. Had it
  // skipped a file instead (status 1) and the run then lost the server, the night would become
  // kLost with status 2.
  const bool no_files = backup.outcome == Outcome::kFailed && backup.skipped.empty();
  if (!no_files && run->outcome != Outcome::kCompleted) {
    night.outcome = run->outcome;
    night.reason = run->reason;
    night.exit_status = run->exit_status;
  }
  night.program_ends = backup.program_ends || run->program_ends;
  night.run_completed = run->run_completed;
  return night;
}

int ExitStatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kCompleted: return ExitCode(ExitStatus::kDone);
    case Outcome::kFailed: return ExitCode(ExitStatus::kFailure);
    case Outcome::kUnreachable:
    case Outcome::kLost: return ExitCode(ExitStatus::kUnreachable);
    case Outcome::kHalted: return ExitCode(ExitStatus::kHalted);
    case Outcome::kHeld: return ExitCode(ExitStatus::kBrakeHeld);
  }
  // A value outside the enum counts as a failure, so it cannot pass for a completed run.
  return ExitCode(ExitStatus::kFailure);
}

}  // namespace morvek::report
