#pragma once
// The maintenance run: every configured event of the BBS once, in a fixed order.
#include "morvek/host/host.h"

namespace morvek {

enum class RunResult { Completed, Halted, Unreachable };

// Callers start it only while busy_flag is 0. Returns when the run has ended.
RunResult RunMaintenance(Host& host);

}  // namespace morvek
