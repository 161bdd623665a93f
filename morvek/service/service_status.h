#pragma once
// What the service manager shows of the resident program (`systemctl status`): the next
// system event and how the last night ended, from the run history.
#include <optional>
#include <string>

#include "morvek/report/run_record.h"

namespace morvek {

// "next system event 03:00; last night completed, 1,302 messages purged", from the
// scheduler's event time (a retry's when one is due: "system event retry at 03:15") and
// the last night's record (nullopt: no night yet). A night
// that did not complete gives its reason instead of counts.
std::string ServiceStatusText(const std::optional<report::RunRecord>& last_night);

// The last night (system event or run once) in BUDir's history; nullopt when none.
std::optional<report::RunRecord> LastNight();

// STATUS= of ServiceStatusText(LastNight()); kStatusRunning while a night runs.
void NotifyServiceStatus();
void NotifyNightRunning();

}  // namespace morvek
