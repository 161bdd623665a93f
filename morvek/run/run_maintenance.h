#pragma once
// The maintenance run: every configured event of the BBS once, in a fixed order.
#include "morvek/host/host.h"

namespace morvek {

// Lost: the conversation ended under the run (the server went, sent what the bus
// refuses, or left kSilenceLimit calls in a row unanswered); the run stopped at once.
enum class RunResult { Completed, Halted, Unreachable, Lost };

// Callers start it only while busy_flag is 0. Returns when the run has ended.
RunResult RunMaintenance(Host& host);

}  // namespace morvek
