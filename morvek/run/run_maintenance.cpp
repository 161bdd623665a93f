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

// An event is reached: its switch, noted in the run's record. names_items: its commands
// name the items they purge (the record counts them).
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

// Runs the events 1 to 11; false when a halt check ended the run.
bool RunEvents(RunContext& run, Brake& brake) {
  auto purge = [&](std::string_view key, std::string title, CountedBase base,
                   const std::function<Flow()>& body) {
    return Purge(run, brake, Step{key, std::move(title), base}, body) == Flow::kHalted;
  };
  run.SetEvent(text::kEventPurgLog);
  if (Reach(run, key::PurgLog) &&
      purge(key::PurgLog, std::string(Event(EventId::PurgLog).title()), CountedBase::kNone, [&] {
        return Simple(PurgeCallLog, run);
      }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventPurgRMail);
  if (Reach(run, key::PurgRMail) &&
      purge(key::PurgRMail, std::string(Event(EventId::PurgRMail).title()), CountedBase::kNone, [&] {
        return Simple(PurgeReadMail, run);
      }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventPurgUMail);
  if (Reach(run, key::PurgUMail) &&
      purge(key::PurgUMail, std::string(Event(EventId::PurgUMail).title()), CountedBase::kNone, [&] {
        return Simple(PurgeUnreadMail, run);
      }))
    return false;
  if (run.CheckHalt()) return false;
  {
    run.SetEvent(text::kEventUsers);
    // One scan serves both; PurgeUsers notes ExpMemChek when it reaches the members.
    const bool no_call = Reach(run, key::PurgNoCall);
    const bool expired = On(key::ExpMemChek);
    std::string title(Event(no_call ? EventId::PurgNoCall : EventId::ExpMemChek).title());
    if (no_call && expired) title += " / " + std::string(Event(EventId::ExpMemChek).title());
    if ((no_call || expired) &&
        purge(no_call ? key::PurgNoCall : key::ExpMemChek, title, CountedBase::kUsers,
              [&] { return PurgeUsers(run, no_call, expired); }))
      return false;
    run.account().AddEventUnlessNoted(Event(EventId::ExpMemChek), expired);  // held, or both off
  }
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventDeadMsgs);
  if (Reach(run, key::SilenceInfidels) &&
      purge(key::SilenceInfidels, std::string(Event(EventId::SilenceInfidels).title()), CountedBase::kMessages,
            [&] { return SilenceInfidels(run); }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventOldMsgs);
  if (Reach(run, key::PurgAllMssg) && purge(key::PurgAllMssg, std::string(Event(EventId::PurgAllMssg).title()),
                                    CountedBase::kMessages, [&] { return PurgeAllMessages(run); }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventFilteredMsgs);
  if (Reach(run, key::PurgFilterMssg) &&
      purge(key::PurgFilterMssg, std::string(Event(EventId::PurgFilterMssg).title()), CountedBase::kMessages,
            [&] { return PurgeFilteredMessages(run); }))
    return false;
  if (run.CheckHalt()) return false;
  // DontFileAround serves both old-file purges; it is read once, before the first.
  const bool delete_on_disk = IsYes(ReadValue(section::EVENTS, key::DontFileAround));
  run.SetEvent(text::kEventOldFiles);
  if (Reach(run, key::PurgAllFile, delete_on_disk) &&
      purge(key::PurgAllFile, std::string(Event(EventId::PurgAllFile).title()), CountedBase::kFiles,
            [&] { return PurgeAllFiles(run, delete_on_disk); }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventFilteredFiles);
  if (Reach(run, key::PurgFilterFile, delete_on_disk) &&
      purge(key::PurgFilterFile, std::string(Event(EventId::PurgFilterFile).title()), CountedBase::kFiles,
            [&] { return PurgeFilteredFiles(run, delete_on_disk); }))
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventDeadFiles);
  if (Reach(run, key::LoseOldFileRefs) &&
      purge(key::LoseOldFileRefs, std::string(Event(EventId::LoseOldFileRefs).title()), CountedBase::kFiles,
            [&] { return LoseOldFileRefs(run); }))
    return false;
  if (run.CheckHalt()) return false;
  // The external program is no purge: the brake never holds it. It talks to no server:
  // a lost conversation is seen above.
  if (Reach(run, key::RunProg)) {
    if (Rehearsal* preview = run.rehearsal()) preview->BeginEvent(key::RunProg, Event(EventId::RunProg).title());
    RunExternalProgram(run);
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
