#pragma once
// The program without a window: the scheduler's tick on the console host (for a systemd
// service), "-E" run once (for cron), --backup and --restore. Returns the exit status:
// 0 completed, 1 codec failure, 2 server unreachable, 3 halted, 4 restore refused.
#include "morvek/service/command_line.h"

namespace morvek {

// The command line was parsed and checked before (ParseCommandLine).
int RunHeadless(const CommandLine& cl);

}  // namespace morvek
