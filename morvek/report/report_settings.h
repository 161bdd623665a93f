#pragma once
// MORVEK.INI [REPORT]: where the run's report is delivered besides BUDir.
#include <string>

namespace morvek::report {

struct ReportSettings {
  std::string mail_to;       // MailTo: empty, no mail
  std::string metrics_file;  // MetricsFile: empty, no metrics file
  std::string ping_url;      // PingURL: empty, no ping
};

ReportSettings ReadReportSettings();

}  // namespace morvek::report
