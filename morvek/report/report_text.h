#pragma once
// The text form of a run record: what `morvek --headless --report` prints and what the
// mail carries, with the subject line that names the outcome.
#include <string>

#include "morvek/report/report_files.h"
#include "morvek/report/run_record.h"

namespace morvek::report {

// "Morvek: system event completed" / "Morvek: run once unreachable: Unable to contact ...".
std::string Subject(const RunRecord& record);
// One sentence on the run: its outcome, when, how long, what it purged per kind, the
// backup's files and skips, what was held and why ("Completed: the system event of
// 2026-12-24 03:00 took 1 min 35 s; purged 3 callers, ...; backup of 2 files, none
// skipped."). The first line of the text, the mail and the page.
std::string Verdict(const RunRecord& record);
// What the server refused, as the verdict says it ("the server refused 1,166 commands: 92
// callers, ..."); empty when it refused nothing.
std::string RefusedText(const RunRecord& record);
// "Completed", "Unreachable", ...
std::string OutcomeWord(Outcome outcome);
// A moment as the sysop reads it: "2026-12-24 03:00", in the offset it was recorded with.
std::string When(const Moment& moment);
// The text of the history's headline (HeadlineOf): the night's ReportText, then the runs
// since, a verdict a line. What --report prints and the mail carries.
std::string HeadlineText(const History& history);
// Several lines, each ending in a line break; the first is the verdict.
std::string ReportText(const RunRecord& record);
// "1.5 MB", "300 kB", "12 bytes" (powers of 1000).
std::string HumanBytes(uint64_t bytes);
// "4.2 s", "3 min 12 s", "1 h 05 min".
std::string HumanSeconds(double seconds);

}  // namespace morvek::report
