/*
 * Carries a finished run's record to each place that wants it. Publish first appends it to the
 * history file and reads the history back, since the page, the metrics and the mail text are built
 * from that history and not from the record alone. Then come the metrics file, the mail and, for a
 * night, the closing ping. A failing step adds a line to one problem list and the next step goes
 * on; the list is written to standard error at the end and returned.
 */
#include "morvek/report/publish.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "morvek/report/mail.h"
#include "morvek/report/mail_queue.h"
#include "morvek/report/metrics.h"
#include "morvek/report/ping.h"
#include "morvek/report/record_json.h"
#include "morvek/report/report_files.h"
#include "morvek/report/report_page.h"
#include "morvek/report/report_settings.h"
#include "morvek/report/report_text.h"
#include "morvek/report/report_texts.h"
#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "morvek/settings/settings.h"
#include "platform/format.h"
#include "platform/journal_stream.h"

namespace morvek::report {

namespace {

// errno is read right after the failed call; another call put in between could overwrite the
// cause.
bool Replace(const std::string& path, std::string_view text, std::vector<std::string>* problems) {
  if (platform::ReplaceWholeFile(path, text)) return true;
  problems->push_back("cannot write " + path + ": " + std::strerror(errno));
  return false;
}

}  // namespace

std::vector<std::string> Publish(const RunRecord& record) {
  std::vector<std::string> problems;
  const ReportSettings settings = ReadReportSettings();
  if (settings.history_nights_bad)
    problems.push_back(platform::Format(
        text::kHistoryNightsUnusable, ReadSetting(section::REPORT, key::HistoryNights).c_str(),
        kMostHistoryNights, kDefaultHistoryNights));
  History history;
  const std::string history_path = ReportFilePath(kHistoryName);
  if (!history_path.empty()) {
    std::string error;
    // Must come before ReadHistory, so that the history read back holds this run too.
    if (!AppendHistory(history_path, RecordLine(record), settings.history_nights, &error))
      problems.push_back("cannot add to the run history: " + error);
    Replace(ReportFilePath(kReportName), RecordPretty(record), &problems);
    if (!ReadHistory(history_path, &history, &error)) problems.push_back(error);
  }
  // The history is the page's and the metrics' source; without it, this run alone.
  if (history.records.empty()) history.records.push_back(record);
  if (!history_path.empty())
    Replace(ReportFilePath(kPageName), ReportPage(history, settings.history_nights), &problems);

  if (!settings.metrics_file.empty()) {
    const std::string metrics_path = platform::HostPath(settings.metrics_file);
    if (metrics_path.empty())  // a drive without a mapping, a relative DOS path
      problems.push_back(platform::Format(text::kMetricsFileNoPath, settings.metrics_file.c_str()));
    else
      Replace(metrics_path, MetricsText(history), &problems);
  }
  if (!settings.mail_to.empty()) {
    std::string error;
    // Checked before MailMessage is built, because the address becomes a header line, where a line
    // break would start another header.
    if (!MailAddressUsable(settings.mail_to))
      problems.push_back(text::kMailToUnusable);
    else if (!DeliverMail(MailMessage(settings.mail_to, Subject(record), HeadlineText(history)),
                          &error))
      problems.push_back(MailProblem(error));
  }
  // Goes by the run's own exit status, so a report step that failed above does not make a
  // completed night ping as a failed one.
  if (IsNight(record.kind)) PingNightEnded(record.exit_status);
  for (const std::string& line : problems)
    std::fprintf(stderr, text::kReportProblem,
                 platform::StandardErrorPrefix(platform::Priority::kError), line.c_str());
  return problems;
}

}  // namespace morvek::report
