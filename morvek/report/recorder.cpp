/*
 * Gathers what happens during a run into one open record and publishes it when the run ends. The
 * outermost Recording opens the record, and its destructor closes it through Close and Publish. In
 * between, the Note, Start and Count functions write into it; with no record open they do nothing,
 * so callers need not ask first. The record is a plain global without a lock, so the calls must
 * not come from several threads at once.
 */
#include "morvek/report/recorder.h"

#include <memory>
#include <string>

#include "morvek/host/exit_status.h"
#include "morvek/report/publish.h"
#include "platform/clock.h"

namespace morvek::report {

namespace {

struct OpenRecord {
  RunRecord record;
  // Once set, the outcome and reason are fixed; exit_noted does the same for the exit status.
  bool end_noted = false;
  bool exit_noted = false;
  bool event_open = false;
  uint32_t event_tick = 0;
  uint32_t start_tick = 0;
};

std::unique_ptr<OpenRecord> open_record;

// The unsigned subtraction survives a wrap of the tick counter: from 4294967000 to 704 is 1000
// ticks, so 1.0 s. It holds for spans shorter than one full turn of the 32-bit counter.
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

// Ends the open record and hands it on; nothing is left open afterwards.
void Close() {
  // Taken out of the global first, so that Active returns null and late notes are ignored while
  // Publish works on the record.
  std::unique_ptr<OpenRecord> open = std::move(open_record);
  if (!open) return;
  // EndEvent cannot do this here, as it works on the global, which is already empty.
  if (open->event_open) open->record.events.back().seconds = SecondsSince(open->event_tick);
  RunRecord& r = open->record;
  // An end that was noted keeps its outcome and reason; the skipped files decide only when there
  // was none. Two skipped files a and b give the reason "backup incomplete, skipped a b".
  if (!open->end_noted && !r.skipped.empty()) {
    // A backup that skipped a file did not do its work, whatever followed it.
    r.outcome = Outcome::Failed;
    r.reason = "backup incomplete, skipped " + JoinNames(r.skipped);
  }
  // Has to follow the block above, which may still change the outcome the status is derived from.
  if (!open->exit_noted) r.exit_status = ExitStatusOf(r.outcome);
  r.end = MomentOf(platform::Now());
  r.seconds = SecondsSince(open->start_tick);
  Publish(r);
}

}  // namespace

Recording::Recording(Kind kind) {
  // A Recording made while one is open joins it: owner_ is not set, so its destructor leaves the
  // record to the one that opened it.
  if (open_record) return;
  owner_ = true;
  open_record = std::make_unique<OpenRecord>();
  open_record->record.kind = kind;
  open_record->record.start = MomentOf(platform::Now());
  open_record->start_tick = platform::TickCount();
}

Recording::~Recording() {
  if (owner_) Close();
}

RunRecord* Active() { return open_record ? &open_record->record : nullptr; }

void NoteEnd(Outcome outcome, std::string_view reason) {
  // The first end wins: a later, more general failure does not hide the cause noted before it.
  if (!open_record || open_record->end_noted) return;
  open_record->end_noted = true;
  open_record->record.outcome = outcome;
  open_record->record.reason = std::string(reason);
}

void NoteExitStatus(int exit_status) {
  if (!open_record || open_record->exit_noted) return;
  open_record->exit_noted = true;
  open_record->record.exit_status = exit_status;
}

void StartEvent(std::string_view key, bool ran, bool names_items) {
  if (!open_record) return;
  // Starting an event ends the one before it, so a caller that forgets EndEvent still gets a
  // duration for each.
  EndEvent();
  EventRecord event;
  event.key = std::string(key);
  event.ran = ran;
  // Starts the count at 0 only for an event that ran and names items. For the others it stays
  // absent, and CountPurged then adds nothing.
  if (ran && names_items) event.purged = 0;
  open_record->record.events.push_back(std::move(event));
  open_record->event_open = true;
  open_record->event_tick = platform::TickCount();
}

void CountPurged() {
  if (!open_record || !open_record->event_open) return;
  std::optional<int64_t>& purged = open_record->record.events.back().purged;
  if (purged) ++*purged;
}

void EndEvent() {
  if (!open_record || !open_record->event_open) return;
  open_record->event_open = false;
  open_record->record.events.back().seconds = SecondsSince(open_record->event_tick);
}

void NoteServerTime(uint32_t server_now, int64_t host_now) {
  if (!open_record) return;
  open_record->record.server_time = server_now;
  open_record->record.host_time = host_now;
}

void NoteBaseCount(Base base, int64_t records) {
  if (!open_record) return;
  BaseCounts& b = open_record->record.bases;
  std::optional<int64_t>& slot =
      base == Base::Users ? b.users : base == Base::Messages ? b.messages : b.files;
  if (!slot) slot = records;  // the first full scan of the run counts
}

void NoteBackupStarted() {
  // Noted apart from the files, so that a backup that ends before its first file still shows as a
  // backup.
  if (open_record) open_record->record.has_backup = true;
}

void NoteBackupFile(std::string_view name, uint64_t source_bytes, uint64_t qrz_bytes,
                    double seconds, bool kept) {
  if (!open_record) return;
  open_record->record.has_backup = true;
  open_record->record.backup_files.push_back(
      {std::string(name), source_bytes, qrz_bytes, seconds, kept});
}

void NoteSkipped(std::string_view name, std::string_view reason) {
  if (!open_record) return;
  open_record->record.has_backup = true;
  open_record->record.skipped.push_back({std::string(name), std::string(reason)});
}

int ExitStatusOf(Outcome outcome) {
  // No default case, so that a compiler can warn when an outcome is added; a value outside the
  // list falls through to Failure.
  switch (outcome) {
    case Outcome::Completed: return ExitCode(ExitStatus::Done);
    case Outcome::Failed: return ExitCode(ExitStatus::Failure);
    case Outcome::Unreachable: return ExitCode(ExitStatus::Unreachable);
    case Outcome::Halted: return ExitCode(ExitStatus::Halted);
    case Outcome::Held: return ExitCode(ExitStatus::BrakeHeld);
  }
  return ExitCode(ExitStatus::Failure);
}

void AddEventUnlessNoted(std::string_view key, bool on) {
  if (!open_record) return;
  std::vector<EventRecord>& events = open_record->record.events;
  for (const EventRecord& e : events)
    if (e.key == key) return;
  // A copy, not a reference: StartEvent grows the vector and may move its elements. When the last
  // event was held for some reason, the added one gets the same reason and counts as not run, even
  // if it is switched on.
  const std::optional<std::string> held = events.empty() ? std::nullopt : events.back().held;
  StartEvent(key, on && !held, true);
  events.back().held = held;
}

void NoteHeld(std::string_view title, std::string_view why) {
  if (!open_record) return;
  // The event stays open, so its duration is still filled in later. Its count is dropped, since a
  // held event did not run. NoteEnd below keeps an end that was noted earlier, but the event is
  // marked either way.
  if (open_record->event_open) {
    EventRecord& event = open_record->record.events.back();
    event.ran = false;
    event.purged.reset();
    event.held = std::string(why);
  }
  NoteEnd(Outcome::Held, std::string(title) + ": " + std::string(why));
}

}  // namespace morvek::report
