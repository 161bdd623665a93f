// The run driver: the start, the eleven events in their fixed order with a halt check
// after each, the safety brake before each purge event, and the end of the run.
#include "morvek/run/run_maintenance.h"

#include <functional>

#include "morvek/host/run_control.h"
#include "morvek/run/base_counts.h"
#include "morvek/run/brake.h"
#include "morvek/run/events.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_settings.h"
#include "morvek/run/run_texts.h"

namespace morvek {

namespace {

bool On(std::string_view switch_key) { return ReadSwitch(section::EVENTS, switch_key); }

// An event is reached: its switch, noted in the run's record (files_on_disk: the event
// deletes files on disk).
bool Reach(RunContext& run, std::string_view switch_key, bool files_on_disk = false) {
  const bool on = On(switch_key);
  run.account().StartEvent(*EventOfKey(switch_key), on, files_on_disk);
  return on;
}

struct Step {
  std::string_view key;
  std::string title;
  CountedBase base;
};

GoneTable TableOf(CountedBase base) {
  if (base == CountedBase::kUsers) return GoneTable::kUser;
  return base == CountedBase::kMessages ? GoneTable::kMessage : GoneTable::kFile;
}

// One purge event under the brake. It acts at once when the brake has nothing to check;
// otherwise it is first recorded (to count its share, and for the preview to list a held
// event), and acts, or in a preview adopts what it recorded, only when nothing holds it.
Flow Purge(RunContext& run, Brake& brake, const Step& step, const std::function<Flow()>& body) {
  Rehearsal* outer = run.rehearsal();
  const bool count = brake.counts_share() && step.base != CountedBase::kNone;
  if (!brake.all_held().holds() && !count) {
    if (outer) {
      run.host().ShowStatus(Format(text::kStatusRecording, step.title.c_str()));
      outer->BeginEvent(step.key, step.title);
    }
    return body();
  }
  if (!outer && !count) {  // held, and nothing to list
    brake.Held(run, step.title, brake.all_held());
    return Flow::kGoOn;
  }
  run.host().ShowStatus(
      Format(outer ? text::kStatusRecording : text::kStatusCounting, step.title.c_str()));
  Rehearsal recorded = outer ? *outer : Rehearsal();
  const uint64_t records = count ? CountRecords(run, step.base) : 0;
  recorded.BeginEvent(step.key, step.title);
  run.Rehearse(&recorded);
  const Flow flow = body();
  run.Rehearse(outer);
  if (flow == Flow::kHalted) return flow;
  EventRecord& event = *recorded.current();
  HoldReason why = brake.all_held();
  if (!why.holds() && count)
    why = ShareReason(brake.settings(), event.removed[static_cast<size_t>(TableOf(step.base))],
                      records);
  if (why.holds()) {
    brake.Held(run, step.title, why);
    if (outer) {
      event.held = why.words;
      outer->events().push_back(std::move(event));
    }
    return Flow::kGoOn;
  }
  if (outer) {
    *outer = std::move(recorded);
    return Flow::kGoOn;
  }
  return body();
}

Flow Simple(void (*event)(RunContext&), RunContext& run) {
  event(run);
  return Flow::kGoOn;
}

// The body of each event's row. PurgNoCall's serves ExpMemChek too: one scan of the users.
Flow Body(RunContext& run, EventId id, bool expired, bool delete_on_disk) {
  switch (id) {
    case EventId::kPurgLog: return Simple(PurgeCallLog, run);
    case EventId::kPurgRMail: return Simple(PurgeReadMail, run);
    case EventId::kPurgUMail: return Simple(PurgeUnreadMail, run);
    case EventId::kPurgNoCall: return PurgeUsers(run, true, expired);
    case EventId::kExpMemChek: return PurgeUsers(run, false, true);
    case EventId::kSilenceInfidels: return SilenceInfidels(run);
    case EventId::kPurgAllMssg: return PurgeAllMessages(run);
    case EventId::kPurgFilterMssg: return PurgeFilteredMessages(run);
    case EventId::kPurgAllFile: return PurgeAllFiles(run, delete_on_disk);
    case EventId::kPurgFilterFile: return PurgeFilteredFiles(run, delete_on_disk);
    case EventId::kLoseOldFileRefs: return LoseOldFileRefs(run);
    case EventId::kRunProg: RunExternalProgram(run); return Flow::kGoOn;
  }
  return Flow::kGoOn;
}

// Runs the events of kEventRows in their order, each under the brake but the external
// program, with a halt check after each purge event; false when a halt check ended the run.
bool RunEvents(RunContext& run, Brake& brake) {
  bool delete_on_disk = false;
  for (const EventRow& row : kEventRows) {
    if (row.id == EventId::kExpMemChek) continue;  // in PurgNoCall's scan
    run.SetEvent(row.name);
    // DontFileAround serves both old-file purges; it is read once, before the first.
    if (row.id == EventId::kPurgAllFile)
      delete_on_disk = IsYes(ReadValue(section::EVENTS, key::DontFileAround));
    if (!row.is_purge) {
      // The external program is no purge: the brake never holds it. It talks to no
      // server: a lost conversation is seen above.
      if (!Reach(run, row.key)) continue;
      if (Rehearsal* preview = run.rehearsal()) preview->BeginEvent(row.key, row.title());
      Body(run, row.id, false, false);
      continue;
    }
    const EventRow* acting = &row;
    bool on = Reach(run, row.key, delete_on_disk);
    bool expired = false;
    std::string title(row.title());
    if (row.id == EventId::kPurgNoCall) {
      // One scan serves both; PurgeUsers notes ExpMemChek when it reaches the members.
      const EventRow& members = Event(EventId::kExpMemChek);
      expired = On(members.key);
      if (!on && expired) acting = &members;
      if (!on) title = members.title();
      else if (expired) title += " / " + std::string(members.title());
    }
    if ((on || expired) &&
        Purge(run, brake, Step{acting->key, title, row.base}, [&] {
          return Body(run, acting->id, expired, delete_on_disk);
        }) == Flow::kHalted)
      return false;
    if (row.id == EventId::kPurgNoCall)  // held, or both off
      run.account().AddEventUnlessNoted(Event(EventId::kExpMemChek), expired);
    if (run.CheckHalt()) return false;
  }
  run.account().EndEvent();
  return true;
}

report::RunRecord Run(RunContext& run, PreviewBrake* preview_brake, const BackupBefore& backup) {
  report::Account& account = run.account();
  if (!run.Begin(backup.log_lines) || run.CheckHalt()) return account.Close();
  Brake brake;
  brake.Start(run, backup.incomplete);
  if (preview_brake) {
    preview_brake->clock = brake.all_held().words;
    preview_brake->settings = brake.settings();
    preview_brake->reference = brake.reference();
  }
  if (!RunEvents(run, brake)) return account.Close();
  brake.SayHeld(run);
  brake.Record(run);
  if (!run.preview()) account.SetBases(CountBases());
  run.Finish();
  report::RunRecord outcome = account.Close();
  outcome.run_completed = true;
  return outcome;
}

}  // namespace

report::RunRecord RunMaintenance(Host& host, const BackupBefore& backup) {
  RunContext run(host);
  return Run(run, nullptr, backup);
}

report::RunRecord RunPreview(Host& host, Rehearsal& preview, PreviewBrake& brake,
                             int64_t* start_time) {
  RunContext run(host, &preview);
  report::RunRecord outcome = Run(run, &brake, {});
  *start_time = run.start_time();
  return outcome;
}

}  // namespace morvek
