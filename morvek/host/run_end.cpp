/*
 * Resets the shared run state before any quit is posted, so both endings leave the same flags and
 * busy state behind.
 */
#include "morvek/host/run_end.h"

#include "morvek/host/run_control.h"

namespace morvek {

namespace {
void ClearRun(BusyRun& busy) {
  run_state.halt_flag = 0;
  busy.End();
}
}  // namespace

void EndForHalt(Host& host, BusyRun& busy) {
  ClearRun(busy);
  if (run_state.exit_flag) host.PostQuit(ExitStatus::Halted);
}

void EndForFailure(Host& host, BusyRun& busy) {
  ClearRun(busy);
  host.PostQuit(ExitStatus::Failure);
}

}  // namespace morvek
