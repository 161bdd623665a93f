#pragma once
// A run record as JSON: one line for the history, pretty for morvek-report.json, and
// back. Reading never throws; a line that is not a record of a known schema is refused.
#include <string>
#include <string_view>

#include "morvek/report/run_record.h"

namespace morvek::report {

// One line, no line break inside, no trailing newline.
std::string RecordLine(const RunRecord& record);
// Indented by two, with a trailing newline.
std::string RecordPretty(const RunRecord& record);
// False when the text is not a record of schema 1 (bad JSON, missing or mistyped field).
bool ParseRecord(std::string_view text, RunRecord* record);

}  // namespace morvek::report
