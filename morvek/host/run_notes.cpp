/*
 * Turns a kind of work and its outcome into console lines and passes them to Host::Note. NoteStart
 * leaves the priority at its default, while NoteEnd joins the text from EndLine with a priority
 * chosen from the same outcome. The lookups return C strings because the texts are filled into %s
 * formats.
 */
#include "morvek/host/run_notes.h"

#include <string>

#include "morvek/host/host_texts.h"
#include "platform/format.h"

namespace morvek {

namespace {

const char* Name(Work work) {
  switch (work) {
    case Work::kSystemEvent: return text::kWorkSystemEvent;
    case Work::kMaintenanceRun: return text::kWorkMaintenanceRun;
    case Work::kBackup: return text::kWorkBackup;
    case Work::kRestore: return text::kWorkRestore;
  }
  // Reached just for a value outside the enum; without a default label, compilers can warn about
  // an enumerator that has no case.
  return "";
}

const char* Ending(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDone: return text::kEndDone;
    case Outcome::kHeld: return text::kEndHeld;
    case Outcome::kIncomplete: return text::kEndIncomplete;
    case Outcome::kHalted: return text::kEndHalted;
    case Outcome::kFailed: return text::kEndFailed;
    case Outcome::kUnreachable: return text::kEndUnreachable;
    case Outcome::kLost: return text::kEndLost;
    case Outcome::kRefused: return text::kEndRefused;
  }
  return "";
}

// A halt is the sysop's own doing, a refused restore changed nothing and held purges wait
// for the sysop: warnings. Every other end that is not done is an error.
platform::Priority PriorityOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDone: return platform::Priority::kNotice;
    case Outcome::kHeld:
    case Outcome::kHalted:
    case Outcome::kRefused: return platform::Priority::kWarning;
    case Outcome::kIncomplete:
    case Outcome::kFailed:
    case Outcome::kUnreachable:
    case Outcome::kLost: break;
  }
  // Also the fallback: an outcome value without a case is noted as an error, not passed off as a
  // notice.
  return platform::Priority::kError;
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
