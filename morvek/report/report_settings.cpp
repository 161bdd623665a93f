/*
 * Reads the report's settings from the ini in one pass; a night count that cannot be used is
 * flagged, not refused.
 */
#include "morvek/report/report_settings.h"

#include "morvek/settings/settings.h"

namespace morvek::report {

ReportSettings ReadReportSettings() {
  ReportSettings settings;
  settings.mail_to = ReadSetting(section::REPORT, key::MailTo);
  settings.metrics_file = ReadSetting(section::REPORT, key::MetricsFile);
  settings.ping_url = ReadSetting(section::REPORT, key::PingURL);
  const std::optional<int64_t> nights =
      ParseCount(ReadSetting(section::REPORT, key::HistoryNights), kMostHistoryNights);
  // The lower bound is tested here: a 0 leaves the default in place.
  if (nights && *nights >= 1)
    settings.history_nights = static_cast<int>(*nights);
  else
    settings.history_nights_bad = true;
  return settings;
}

}  // namespace morvek::report
