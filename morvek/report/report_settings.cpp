#include "morvek/report/report_settings.h"

#include "morvek/settings/settings.h"

namespace morvek::report {

ReportSettings ReadReportSettings() {
  return {ReadSetting(section::REPORT, key::MailTo), ReadSetting(section::REPORT, key::MetricsFile),
          ReadSetting(section::REPORT, key::PingURL)};
}

}  // namespace morvek::report
