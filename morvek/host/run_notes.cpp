#include "morvek/host/run_notes.h"

#include <string>

#include "morvek/host/host_texts.h"
#include "platform/format.h"

namespace morvek {

namespace {

const char* Name(Work work) {
  switch (work) {
    case Work::SystemEvent: return text::kWorkSystemEvent;
    case Work::MaintenanceRun: return text::kWorkMaintenanceRun;
    case Work::Backup: return text::kWorkBackup;
    case Work::Restore: return text::kWorkRestore;
  }
  return "";
}

const char* Ending(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done: return text::kEndDone;
    case Outcome::Held: return text::kEndHeld;
    case Outcome::Incomplete: return text::kEndIncomplete;
    case Outcome::Halted: return text::kEndHalted;
    case Outcome::Failed: return text::kEndFailed;
    case Outcome::Unreachable: return text::kEndUnreachable;
    case Outcome::Lost: return text::kEndLost;
    case Outcome::Refused: return text::kEndRefused;
  }
  return "";
}

// A halt is the sysop's own doing, a refused restore changed nothing and held purges wait
// for the sysop: warnings. Every other end that is not done is an error.
platform::Priority PriorityOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done: return platform::Priority::Notice;
    case Outcome::Held:
    case Outcome::Halted:
    case Outcome::Refused: return platform::Priority::Warning;
    case Outcome::Incomplete:
    case Outcome::Failed:
    case Outcome::Unreachable:
    case Outcome::Lost: break;
  }
  return platform::Priority::Error;
}

}  // namespace

void NoteStart(Host& host, Work work) {
  host.Note(platform::Format(text::kNoteStarted, Name(work)));
}

std::string EndLine(Work work, Outcome outcome) {
  return platform::Format(text::kNoteEnded, Name(work), Ending(outcome));
}

void NoteEnd(Host& host, Work work, Outcome outcome) {
  host.Note(EndLine(work, outcome), PriorityOf(outcome));
}

}  // namespace morvek
