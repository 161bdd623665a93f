#pragma once
// The exit statuses of the maintenance program, one table for every mode (window,
// --headless, -E, --backup, --restore). Hosts pass the status a run posts through
// unchanged; main returns ExitCode of it.
#include "platform/command_line.h"

namespace morvek {

enum class ExitStatus : int {
  Done = 0,
  Failure = 1,         // codec failure, a file not read or written, a backup incomplete
  Unreachable = 2,     // the server did not answer or was lost during the run
  Halted = 3,          // a run or backup halted for an exit request
  RestoreRefused = 4,  // restore refused: the server runs
  AlreadyRunning = 5,  // another Morvek runs on the same Windows directory
  BrakeHeld = 6,       // purges held by the safety brake
  Usage = platform::kExitUsage,  // bad command line
};

constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace morvek
