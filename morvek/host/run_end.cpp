/*
 * Ends a stopped run's busy state but leaves exit_flag as it stands.
 */
#include "morvek/host/run_end.h"

namespace morvek {

void EndStoppedRun(BusyRun& busy) {
  run_state.halt_flag = 0;
  busy.End();
}

}  // namespace morvek
