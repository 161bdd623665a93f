#include "morvek/host/run_control.h"

#include <utility>

#include "morvek/host/host.h"
#include "platform/stop_request.h"

namespace morvek {

RunState run_state;

namespace {
std::string kept_status;
}  // namespace

void KeepStatus(std::string text) { kept_status = std::move(text); }

const std::string& KeptStatus() { return kept_status; }

BusyRun::BusyRun(Host& host) : host_(host) {
  run_state.busy_flag = 1;
  kept_status.clear();
  // A stop that came while no run was busy (after this one was posted, before it
  // began) acts as Exit on it: it halts at its first check point.
  if (platform::StopRequested()) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
  }
  host_.SetWaitCursor(true);
}

void BusyRun::End() {
  if (ended_) return;
  ended_ = true;
  host_.SetWaitCursor(false);
  run_state.busy_flag = 0;
}

}  // namespace morvek
