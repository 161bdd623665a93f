#pragma once
// morvek-report.html: one self-contained page (inline style and SVG, no script, font or
// image from anywhere) with the last run at the top and the history's charts below.
#include <string>

#include "morvek/report/report_files.h"

namespace morvek::report {

// The page for a history whose last record is the run to summarise (not empty). The
// page is well-formed XML as well as HTML, so that tests can parse it.
std::string ReportPage(const History& history);

}  // namespace morvek::report
