#pragma once
// The report's files in the backup directory (SYSTEM BUDir) and the history kept there:
// morvek-history.jsonl (one record per line, appended), morvek-report.json (the last
// record, pretty) and morvek-report.html (the page). Every write replaces the whole
// file atomically, so a reader never sees half a line.
#include <string>
#include <string_view>
#include <vector>

#include "morvek/report/run_record.h"

namespace morvek::report {

inline constexpr std::string_view kHistoryName = "morvek-history.jsonl";
inline constexpr std::string_view kReportName = "morvek-report.json";
inline constexpr std::string_view kPageName = "morvek-report.html";

// The host path of one of the files in BUDir; empty when BUDir is not a directory.
std::string ReportFilePath(std::string_view name);

struct History {
  std::vector<RunRecord> records;  // in file order, oldest first
  int damaged = 0;                 // lines that were not a record (skipped)
};

// How many of the newest records (of records, oldest first) a history of `nights` keeps:
// the newest `nights` maintenance runs and the runs among and after them, at most four
// records a night in all, whatever dates they carry.
size_t KeptRecords(const std::vector<RunRecord>& records, int nights);

// Reads the history; a missing file is an empty one. False (with errno text in *error)
// only when the file exists and cannot be read.
bool ReadHistory(const std::string& path, History* history, std::string* error);

// What a report leads with (the page's top, --report): the last night (the system event,
// -E, Run Now > System Event) and the runs after it, oldest first; the last run when none
// of runs is a night. runs is in history order; night is nullptr only when it is empty.
struct Headline {
  const RunRecord* night = nullptr;
  std::vector<const RunRecord*> since;
};
Headline HeadlineOf(const std::vector<const RunRecord*>& runs);
// Appends one line to the history file (the old contents kept whole, a final line
// without its line break mended). False with *error when it cannot be written.
// Then the lines before those the history keeps (KeptRecords, damaged lines among them
// counting as runs of no night) are dropped.
bool AppendHistory(const std::string& path, std::string_view line, int nights,
                   std::string* error);

}  // namespace morvek::report
