#include "morvek/report/account.h"

#include <string>

#include "morvek/host/exit_status.h"
#include "platform/clock.h"

namespace morvek::report {

namespace {

double SecondsSince(uint32_t tick) {
  return static_cast<uint32_t>(platform::TickCount() - tick) / 1000.0;
}

std::string JoinNames(const std::vector<SkippedFile>& skipped) {
  std::string out;
  for (const SkippedFile& s : skipped) {
    if (!out.empty()) out += ' ';
    out += s.name;
  }
  return out;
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

void Account::StartEvent(std::string_view key, bool ran, bool names_items) {
  EndEvent();
  EventRecord event;
  event.key = std::string(key);
  event.ran = ran;
  if (ran && names_items) event.purged = 0;
  record_.events.push_back(std::move(event));
  event_open_ = true;
  event_tick_ = platform::TickCount();
}

void Account::CountPurged() {
  if (!event_open_) return;
  std::optional<int64_t>& purged = record_.events.back().purged;
  if (purged) ++*purged;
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

void Account::BaseCount(Base base, int64_t records) {
  BaseCounts& b = record_.bases;
  std::optional<int64_t>& slot =
      base == Base::Users ? b.users : base == Base::Messages ? b.messages : b.files;
  if (!slot) slot = records;  // the first full scan of the run counts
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

void Account::AddEventUnlessNoted(std::string_view key, bool on) {
  std::vector<EventRecord>& events = record_.events;
  for (const EventRecord& e : events)
    if (e.key == key) return;
  const std::optional<std::string> held = events.empty() ? std::nullopt : events.back().held;
  StartEvent(key, on && !held, true);
  if (on) events.back().held = held;  // an event that is off is never held
}

void Account::Held(std::string_view title, std::string_view why) {
  if (event_open_) {
    EventRecord& event = record_.events.back();
    event.ran = false;
    event.purged.reset();
    event.held = std::string(why);
  }
  End(Outcome::Held, std::string(title) + ": " + std::string(why));
}

RunRecord Account::Close() {
  EndEvent();
  RunRecord r = record_;
  if (!end_noted_ && !r.skipped.empty()) {
    // A backup that skipped a file did not do its work, whatever followed it.
    r.outcome = Outcome::Failed;
    r.reason = "backup incomplete, skipped " + JoinNames(r.skipped);
  }
  if (!exit_noted_) r.exit_status = ExitStatusOf(r.outcome);
  r.end = MomentOf(platform::Now());
  r.seconds = SecondsSince(start_tick_);
  return r;
}

RunRecord SystemEventRecord(const RunRecord& backup, const RunRecord* run) {
  RunRecord night = backup;
  night.kind = Kind::SystemEvent;
  if (!run) return night;
  night.end = run->end;
  night.seconds = backup.seconds + run->seconds;
  night.events = run->events;
  night.bases = run->bases;
  night.server_time = run->server_time;
  night.host_time = run->host_time;
  const bool no_files = backup.outcome == Outcome::Failed && backup.skipped.empty();
  if (!no_files && run->outcome != Outcome::Completed) {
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
    case Outcome::Completed: return ExitCode(ExitStatus::Done);
    case Outcome::Failed: return ExitCode(ExitStatus::Failure);
    case Outcome::Unreachable:
    case Outcome::Lost: return ExitCode(ExitStatus::Unreachable);
    case Outcome::Halted: return ExitCode(ExitStatus::Halted);
    case Outcome::Held: return ExitCode(ExitStatus::BrakeHeld);
  }
  return ExitCode(ExitStatus::Failure);
}

}  // namespace morvek::report
