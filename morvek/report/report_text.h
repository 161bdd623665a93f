#pragma once
// The text form of a run record: what `morvek --headless --report` prints and what the
// mail carries, with the subject line that names the outcome.
#include <string>

#include "morvek/report/report_files.h"
#include "morvek/report/run_record.h"

namespace morvek::report {

// "Morvek: system event completed" / "Morvek: run once unreachable: Unable to contact ...".
std::string Subject(const RunRecord& record);
// Several lines, each ending in a line break.
std::string ReportText(const RunRecord& record);
// "1.5 MB", "300 kB", "12 bytes" (powers of 1000).
std::string HumanBytes(uint64_t bytes);
// "4.2 s", "3 min 12 s", "1 h 05 min".
std::string HumanSeconds(double seconds);

}  // namespace morvek::report
