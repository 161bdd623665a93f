#include "morvek/report/report_settings.h"

#include "morvek/settings/settings.h"

namespace morvek::report {

ReportSettings ReadReportSettings() {
  constexpr int kRoom = 1024;
  return {ReadSetting(section::REPORT, key::MailTo, "", kRoom),
          ReadSetting(section::REPORT, key::MetricsFile, "", kRoom)};
}

}  // namespace morvek::report
