#pragma once
// The start and end lines of the work a reader of the console wants to find again: a
// system event, a maintenance run, a backup, a restore. They go to Host::Note, so the
// window shows none of them.
#include <string>

#include "morvek/host/host.h"

namespace morvek {

enum class Work { kSystemEvent, kMaintenanceRun, kBackup, kRestore };

// How the work ended, as its end line says.
enum class Outcome {
  kDone,         // "done"
  kHeld,         // "held by the safety brake" (it ran; the brake held its purges)
  kIncomplete,   // "did not complete" (halted or failed; a box or note said which)
  kHalted,       // "halted"
  kFailed,       // "failed"
  kUnreachable,  // "stopped: the server could not be reached"
  kLost,         // "stopped: the server was lost"
  kRefused,      // "refused: the server runs"
};

// "system event done", "backup stopped: the server could not be reached".
std::string EndLine(Work work, Outcome outcome);

void NoteStart(Host& host, Work work);
void NoteEnd(Host& host, Work work, Outcome outcome);

}  // namespace morvek
