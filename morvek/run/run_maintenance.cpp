// The run driver: the start, the eleven events in their fixed order with a halt check
// after each, and the end of the run.
#include "morvek/run/run_maintenance.h"

#include "morvek/run/events.h"
#include "morvek/run/run_context.h"
#include "morvek/run/run_settings.h"
#include "morvek/run/run_texts.h"

namespace morvek {

namespace {

bool On(std::string_view switch_key) { return ReadSwitch(section::EVENTS, switch_key); }

// Runs the events 1 to 11; false when a halt check ended the run.
bool RunEvents(RunContext& run) {
  run.SetEvent(text::kEventPurgLog);
  if (On(key::PurgLog)) PurgeCallLog(run);
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventPurgRMail);
  if (On(key::PurgRMail)) PurgeReadMail(run);
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventPurgUMail);
  if (On(key::PurgUMail)) PurgeUnreadMail(run);
  if (run.CheckHalt()) return false;
  {
    run.SetEvent(text::kEventUsers);
    const bool no_call = On(key::PurgNoCall);
    const bool expired = On(key::ExpMemChek);
    if ((no_call || expired) && PurgeUsers(run, no_call, expired) == Flow::kHalted) return false;
  }
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventDeadMsgs);
  if (On(key::SilenceInfidels) && SilenceInfidels(run) == Flow::kHalted) return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventOldMsgs);
  if (On(key::PurgAllMssg) && PurgeAllMessages(run) == Flow::kHalted) return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventFilteredMsgs);
  if (On(key::PurgFilterMssg) && PurgeFilteredMessages(run) == Flow::kHalted) return false;
  if (run.CheckHalt()) return false;
  // DontFileAround serves both old-file purges; it is read once, before the first.
  const bool delete_on_disk = IsYes(ReadValue(section::EVENTS, key::DontFileAround, "Less", 3));
  run.SetEvent(text::kEventOldFiles);
  if (On(key::PurgAllFile) && PurgeAllFiles(run, delete_on_disk) == Flow::kHalted) return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventFilteredFiles);
  if (On(key::PurgFilterFile) && PurgeFilteredFiles(run, delete_on_disk) == Flow::kHalted)
    return false;
  if (run.CheckHalt()) return false;
  run.SetEvent(text::kEventDeadFiles);
  if (On(key::LoseOldFileRefs) && LoseOldFileRefs(run) == Flow::kHalted) return false;
  if (run.CheckHalt()) return false;
  // The external program talks to no server: a lost conversation is seen above.
  if (On(key::RunProg)) RunExternalProgram(run);
  return true;
}

}  // namespace

RunResult RunMaintenance(Host& host) {
  RunContext run(host);
  if (!run.Begin()) return RunResult::Unreachable;
  if (run.CheckHalt()) return RunResult::Halted;
  if (!RunEvents(run)) return run.lost() ? RunResult::Lost : RunResult::Halted;
  run.Finish();
  return RunResult::Completed;
}

}  // namespace morvek
