#pragma once
// MORVEK.INI [REPORT]: where the run's report is delivered besides BUDir.
#include <string>

#include "morvek/settings/defaults.h"

namespace morvek::report {

inline constexpr int kDefaultHistoryNights = DefaultNumber(section::REPORT, key::HistoryNights);
inline constexpr int kMostHistoryNights = 10000;

struct ReportSettings {
  std::string mail_to;       // MailTo: empty, no mail
  std::string metrics_file;  // MetricsFile: empty, no metrics file
  std::string ping_url;      // PingURL: empty, no ping
  // HistoryNights: the nights the history keeps and the page spans (1 to 10000; a value
  // out of that range or not a count is the default, and said).
  int history_nights = kDefaultHistoryNights;
  bool history_nights_bad = false;
};

ReportSettings ReadReportSettings();

}  // namespace morvek::report
