#include "morvek/host/run_control.h"

#include "morvek/host/host.h"

namespace morvek {

RunState run_state;

BusyRun::BusyRun(Host& host) : host_(host) {
  run_state.busy_flag = 1;
  host_.SetWaitCursor(true);
}

void BusyRun::End() {
  if (ended_) return;
  ended_ = true;
  host_.SetWaitCursor(false);
  run_state.busy_flag = 0;
}

}  // namespace morvek
