#pragma once
// The metrics file of [REPORT] MetricsFile: the Prometheus text format, for a
// node-exporter textfile collector. Written whole and atomically after every run.
#include <string>

#include "morvek/report/report_files.h"

namespace morvek::report {

// The file's text from the history (the last record is the run just ended):
// morvek_last_run_timestamp_seconds, morvek_last_run_success, morvek_last_run_exit_status,
// morvek_run_duration_seconds (the last run), morvek_last_success_timestamp_seconds
// (the end of the last completed night: a system event or run once; absent before one), morvek_items_purged_total{event} (summed
// over the history), morvek_backup_bytes{file} (the .qrz sizes of the last backup) and
// morvek_base_records{base} (the latest count of each base).
std::string MetricsText(const History& history);
// A label value with \, " and line breaks escaped.
std::string LabelValue(std::string_view value);

}  // namespace morvek::report
