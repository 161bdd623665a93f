#include "morvek/host/run_end.h"

#include "morvek/host/run_control.h"

namespace morvek {

namespace {
void ClearRun(Host& host) {
  halt_flag = 0;
  host.SetWaitCursor(false);
  busy_flag = 0;
}
}  // namespace

void EndForHalt(Host& host) {
  ClearRun(host);
  if (exit_flag) host.PostQuit(ExitStatus::Halted);
}

void EndForFailure(Host& host) {
  ClearRun(host);
  host.PostQuit(ExitStatus::Failure);
}

}  // namespace morvek
