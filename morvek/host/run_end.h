#pragma once
// The end of a run, backup or restore that stopped before its work was done (halted, or
// a failure the user was shown): the one place that clears the run-control flags. The
// run's caller ends the program as the run's outcome says.
#include "morvek/host/run_control.h"

namespace morvek {

// Clears halt_flag and ends the run's busy state (busy_flag and the wait cursor).
void EndStoppedRun(BusyRun& busy);

}  // namespace morvek
