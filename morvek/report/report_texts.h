#pragma once
// The texts of the report that a sysop reads on standard error, wsprintf-style. The
// first ones are problems that kReportProblem puts on a line of their own ("morvek: "
// before); the later ones are such lines, whole.

namespace morvek::text {

inline constexpr char kMailToUnusable[] = "[REPORT] MailTo is not an address list: no mail sent";
// %s: the value as set
inline constexpr char kMetricsFileNoPath[] =
    "[REPORT] MetricsFile=%s is not a path on this machine: no metrics file written";

// %s: the value as set, %d: the most it may be, %d: the default used
inline constexpr char kHistoryNightsUnusable[] =
    "[REPORT] HistoryNights=%s is not a count from 1 to %d: %d nights kept";

// Why a report mail did not go (the route's or sendmail's problem follows).
inline constexpr char kNotMailed[] = "the report was not mailed: ";

// A line of its own on standard error: the journal's priority (platform::
// StandardErrorPrefix, empty elsewhere), a problem as the mail or the page names it.
inline constexpr char kReportProblem[] = "%smorvek: %s\n";

// A report mail at the program's end.
inline constexpr char kMailWaiting[] = "morvek: waiting for sendmail to take the report...\n";
inline constexpr char kMailGoesOnAlone[] =
    "morvek: sendmail (process %d) still has the report; it goes on alone\n";
inline constexpr char kMailNotSent[] =
    "morvek: a report mail had not reached sendmail yet and is not sent\n";

// [REPORT] PingURL: the journal's priority (platform::StandardErrorPrefix), then
inline constexpr char kPingUrlUnusable[] =
    "%smorvek: [REPORT] PingURL=%s is not an http:// or https:// URL: no ping sent\n";
// URL, tries, what went wrong
inline constexpr char kPingFailed[] = "%smorvek: the ping %s did not go through in %d tries: %s\n";
inline constexpr char kPingNotSent[] =
    "%smorvek: the ping %s had not gone through when the program ended\n";

// --report.
inline constexpr char kNoReportNoBackupDir[] =
    "morvek: no report: SYSTEM BUDir is not a directory\n";
inline constexpr char kNoReportYet[] =
    "morvek: no report yet: %s does not exist (no run has ended)\n";  // the report's path
inline constexpr char kCannotReadReport[] = "morvek: cannot read %s: %s\n";  // path, why
inline constexpr char kNotAReport[] = "morvek: %s is not a run report of schema %d\n";

// --mail-report.
inline constexpr char kNoMailTo[] = "morvek: no mail sent: [REPORT] MailTo is not set\n";
// unit, the service's result, its exit status ("failed (exit-code, exit status 1)")
inline constexpr char kUnitFailed[] = "%s failed (%s, exit status %s)";
inline constexpr char kUnitFailedSubject[] = "Morvek: %s failed";  // unit
inline constexpr char kMailedReportSubject[] = "Morvek: the last run's report";
// the body's second part when there is no report to mail: the reason as --report says it
inline constexpr char kNoReportToMail[] = "There is no run report: %s";

// The verdict's parts. What the server refused: its commands ("1,166 commands") and the
// items they named (": 92 callers, ..."), or the items alone in a record without them.
inline constexpr char kVerdictRefused[] = "the server refused %s";
inline constexpr char kVerdictPurgedNothing[] = "; purged nothing";
inline constexpr char kVerdictReset[] = "; reset %s";  // "75 memberships"
// the events held for one reason ("Purge Quarn Log, ... and ..."), the reason
inline constexpr char kVerdictHeld[] = "; held %s: %s";

// --report: the runs after the night it leads with, a verdict a line.
inline constexpr char kReportSince[] = "since then:\n";

}  // namespace morvek::text
