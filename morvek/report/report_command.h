#pragma once
// `morvek --headless --report`: the last run's report as text on standard output;
// `--mail-report`: the same text mailed to [REPORT] MailTo (a unit's OnFailure= hook).
namespace morvek::report {

// Prints the text of BUDir\morvek-report.json and returns the exit status of that run;
// 1 with one line on standard error when there is no report or it cannot be read.
int PrintLastReport();

// Mails the last run's report to MailTo and waits for sendmail. Started by systemd for
// a unit that failed (MONITOR_UNIT, MONITOR_SERVICE_RESULT and MONITOR_EXIT_STATUS set),
// the subject and the first line name that unit; without a report the mail still goes,
// saying why there is none. Returns 0 once sendmail took it, 1 with one line on standard
// error otherwise (no MailTo included).
int MailLastReport();

}  // namespace morvek::report
