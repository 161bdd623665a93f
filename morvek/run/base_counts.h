#pragma once
// Records of the server's bases as the run's readers see them: the brake's count of a
// base before a purge event, and the night's counts at the end of a completed run.
#include <cstdint>

#include "morvek/report/run_record.h"
#include "morvek/run/run_context.h"
#include "morvek/settings/event_table.h"

namespace morvek {

// Records of a base less those a recorded run has removed; 0 when it cannot be opened.
uint64_t CountRecords(RunContext& run, CountedBase base);

// Every base read to its end, after the night's purges (a read of the files, no server
// request): users by the user rule, messages, subjects and files by the base rule;
// nullopt for a base that cannot be opened.
report::BaseCounts CountBases();

}  // namespace morvek
