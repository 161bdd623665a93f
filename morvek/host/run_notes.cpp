#include "morvek/host/run_notes.h"

#include <string>

namespace morvek {

namespace {

const char* Name(Work work) {
  switch (work) {
    case Work::SystemEvent: return "system event";
    case Work::MaintenanceRun: return "maintenance run";
    case Work::Backup: return "backup";
    case Work::Restore: return "restore";
  }
  return "";
}

const char* Ending(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done: return "done";
    case Outcome::Incomplete: return "did not complete";
    case Outcome::Halted: return "halted";
    case Outcome::Failed: return "failed";
    case Outcome::Unreachable: return "stopped: the server could not be reached";
    case Outcome::Lost: return "stopped: the server was lost";
    case Outcome::Refused: return "refused: the server runs";
  }
  return "";
}

}  // namespace

void NoteStart(Host& host, Work work) { host.Note(std::string(Name(work)) + " started"); }

void NoteEnd(Host& host, Work work, Outcome outcome) {
  host.Note(std::string(Name(work)) + " " + Ending(outcome));
}

}  // namespace morvek
