#pragma once
// How a night ended, in brief, for the status line and the service manager: the counts of
// what it purged, by kind, from its record.
#include <string>

#include "morvek/host/run_notes.h"
#include "morvek/report/run_record.h"

namespace morvek {

// "86 callers, 1,302 messages" (numbers grouped by thousands in every locale); empty when
// the night purged nothing.
std::string PurgedCounts(const report::RunRecord& night);

// The system event's end for the status line: "system event done: 86 callers, 1,302
// messages purged" ("nothing purged"; the record's reason after it in brackets when the
// record did not complete: a brake that held, a backup that skipped a file), or the
// end line of one that did not complete ("system event stopped: the server could not be
// reached"). ending: the word of its end line; night: the event's record.
std::string NightEndStatus(Outcome ending, const report::RunRecord& night);

}  // namespace morvek
