#pragma once
// `morvek --headless --report`: the last run's report as text on standard output.
namespace morvek::report {

// Prints the text of BUDir\morvek-report.json and returns the exit status of that run;
// 1 with one line on standard error when there is no report or it cannot be read.
int PrintLastReport();

}  // namespace morvek::report
