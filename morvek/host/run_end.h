#pragma once
// The end of a run, backup or restore that stopped before its work was done: the one
// place that clears the run-control flags and decides the program's exit status.
#include "morvek/host/host.h"
#include "morvek/host/run_control.h"

namespace morvek {

// A halt request stopped the work: clears halt_flag, ends the run's busy state (busy_flag
// and the wait cursor), and ends the program with ExitStatus::Halted when exit_flag is
// set as well.
void EndForHalt(Host& host, BusyRun& busy);
// A failure the user was shown ends the program (the codec's "Failure" box): clears the
// flags as EndForHalt does and ends the program with ExitStatus::Failure.
void EndForFailure(Host& host, BusyRun& busy);

}  // namespace morvek
