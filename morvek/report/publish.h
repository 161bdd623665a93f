#pragma once
// What happens to a run's record once the run has ended: the line appended to the
// history, morvek-report.json and the page replaced, then the [REPORT] deliveries (the
// metrics file, the mail). Each step is tried whatever the others did.
#include <string>
#include <vector>

#include "morvek/report/run_record.h"

namespace morvek::report {

// Returns one line per step that failed ("cannot write ...: ..."), each also written to
// standard error; empty when all went well. A mail sent in the background
// (mail_queue.h) names its failure on standard error when it comes. With BUDir not a directory nothing is
// written to it (the deliveries still run).
std::vector<std::string> Publish(const RunRecord& record);

}  // namespace morvek::report
