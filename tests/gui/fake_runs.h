#pragma once
// Runs for the window's tests: RunMaintenance, BackupNow, EventBackup and RestoreNow that
// keep the run protocol (busy_flag for their whole length, a check point after each step,
// the halt and exit flags) without touching any file. Each step writes its status and
// pumps for step_ms. A completed maintenance run starts an interrupted fall again.
#include <functional>
#include <string>

#include "morvek/host/host.h"

namespace fake {

struct Runs {
  int steps = 3;
  int step_ms = 0;
  // Called at each step with the run's name and the step number, before its check point.
  std::function<void(morvek::Host&, const std::string& run, int step)> on_step;
  int started = 0, completed = 0, halted = 0;
  std::string last_run;
};

Runs& TheRuns();
void Reset();

}  // namespace fake
