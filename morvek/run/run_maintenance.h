#pragma once
// The maintenance run: every configured event of the BBS once, in a fixed order.
#include <cstdint>
#include <string>
#include <vector>

#include "morvek/host/host.h"
#include "morvek/report/run_record.h"
#include "morvek/run/brake.h"
#include "morvek/run/rehearsal.h"

namespace morvek {

// What the system event's backup leaves the maintenance run after it: whether it skipped a
// file or found none (the safety brake's rule), and what it says in the event log, the
// first lines of the run's entry.
struct BackupBefore {
  bool incomplete = false;
  std::vector<std::string> log_lines;
};

// Callers start it only while busy_flag is 0. Returns what the run did when it has ended:
// completed, held (the safety brake held purges), halted, unreachable, or lost (the
// conversation ended under the run: the server went, sent what the bus refuses, or left
// kSilenceLimit calls in a row unanswered; the run stopped at once).
report::RunRecord RunMaintenance(Host& host, const BackupBefore& backup = {});

// What the brake of a previewed run saw.
struct PreviewBrake {
  std::string clock;  // the reason that would hold every purge event, or empty
  SafetySettings settings;
  BrakeReference reference;
};

// The same run recorded (rehearsal.h): nothing that changes the server is sent, nothing
// is deleted on disk, no log or setting or brake reference is written, the external
// program does not start. `preview` receives each event switched on, in order.
report::RunRecord RunPreview(Host& host, Rehearsal& preview, PreviewBrake& brake,
                             int64_t* start_time);

}  // namespace morvek
