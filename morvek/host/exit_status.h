#pragma once
// The exit statuses of the maintenance program, one table for every mode (window,
// --headless, -E, --backup, --restore). Hosts pass the status a run posts through
// unchanged; main returns ExitCode of it.
#include "platform/command_line.h"

namespace morvek {

enum class ExitStatus : int {
  kDone = 0,
  kFailure = 1,                   // codec failure, a file not read or written, a backup incomplete
  kUnreachable = 2,               // the server did not answer or was lost during the run
  kHalted = 3,                    // a run or backup halted for an exit request
  kRestoreRefused = 4,            // restore refused: the server runs
  kAlreadyRunning = 5,            // another Morvek runs on the same Windows directory
  kBrakeHeld = 6,                 // purges held by the safety brake
  kUsage = platform::kExitUsage,  // bad command line
};

constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace morvek
