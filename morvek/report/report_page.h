#pragma once
// morvek-report.html: one self-contained page (inline style and SVG, no script, font or
// image from anywhere) with the last run at the top and the history's charts below.
#include <string>

#include "morvek/report/report_files.h"
#include "morvek/report/report_settings.h"

namespace morvek::report {

// The page for a history (not empty) of which it shows what a history of `nights` keeps
// (KeptRecords): the last night's verdict at the top, the runs since under it. The page
// is well-formed XML as well as HTML, so that tests can parse it.
std::string ReportPage(const History& history, int nights = kDefaultHistoryNights);

}  // namespace morvek::report
