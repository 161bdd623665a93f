/*
 * Prints or mails the last run's report for the command line. Both commands use the same reader of
 * the single report, which turns each failure into one message for its caller to show. Printing
 * tries the history first and exits with the status of the run it leads with, while mailing uses
 * the last record alone. Mailing checks its settings before it reads a report.
 */
#include "morvek/report/report_command.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvek/report/mail.h"
#include "morvek/report/mail_queue.h"
#include "morvek/report/record_json.h"
#include "morvek/report/report_files.h"
#include "morvek/report/report_settings.h"
#include "morvek/report/report_text.h"
#include "morvek/report/report_texts.h"
#include "platform/atomic_file.h"
#include "platform/format.h"
#include "platform/journal_stream.h"

namespace morvek::report {

namespace {

// The last run's record; false with the line that says why there is none in *problem.
bool ReadLastReport(RunRecord* record, std::string* problem) {
  const std::string path = ReportFilePath(kReportName);
  if (path.empty()) {
    *problem = text::kNoReportNoBackupDir;
    return false;
  }
  std::string text;
  // The result is an errno value, 0 for success. ENOENT has its own message, since a report that
  // was not written yet is no read error.
  if (int e = platform::ReadWholeFile(path, &text); e != 0) {
    *problem = e == ENOENT ? platform::Format(text::kNoReportYet, path.c_str())
                           : platform::Format(text::kCannotReadReport, path.c_str(),
                                              std::strerror(e));
    return false;
  }
  if (!ParseRecord(text, record)) {
    *problem = platform::Format(text::kNotAReport, path.c_str(), kSchema);
    return false;
  }
  return true;
}

// An unset variable becomes an empty string, because a std::string must not be built from the null
// pointer getenv returns.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

int PrintLastReport() {
  // The night leads, the runs since follow in a line each; without a history, the last
  // run's report alone.
  History history;
  std::string error;
  const std::string history_path = ReportFilePath(kHistoryName);
  // A history that is unreadable, missing or all damaged lines is no failure here: error is
  // dropped and the single report is tried.
  if (!history_path.empty() && ReadHistory(history_path, &history, &error) &&
      !history.records.empty()) {
    std::fputs(HeadlineText(history).c_str(), stdout);
    std::vector<const RunRecord*> runs;
    for (const RunRecord& r : history.records) runs.push_back(&r);
    // night is not null, as runs has at least one record. A night with status 1 followed by a run
    // with status 0 gives 1.
    return HeadlineOf(runs).night->exit_status;
  }
  RunRecord record;
  std::string problem;
  if (!ReadLastReport(&record, &problem)) {
    std::fputs(problem.c_str(), stderr);
    return 1;
  }
  std::fputs(ReportText(record).c_str(), stdout);
  return record.exit_status;
}

int MailLastReport() {
  const ReportSettings settings = ReadReportSettings();
  if (settings.mail_to.empty()) {
    std::fputs(text::kNoMailTo, stderr);
    return 1;
  }
  if (!MailAddressUsable(settings.mail_to)) {
    std::fprintf(stderr, text::kReportProblem,
                 platform::StandardErrorPrefix(platform::Priority::kError), text::kMailToUnusable);
    return 1;
  }
  RunRecord record;
  std::string problem;
  const bool have_report = ReadLastReport(&record, &problem);
  std::string subject = have_report ? Subject(record) : text::kMailedReportSubject;
  std::string body;
  // The unit's subject replaces the one chosen above even when a report was read, and the body now
  // has text, so what follows must append to it.
  if (const std::string unit = Environment("MONITOR_UNIT"); !unit.empty()) {
    subject = platform::Format(text::kUnitFailedSubject, unit.c_str());
    body = platform::Format(text::kUnitFailed, unit.c_str(),
                            Environment("MONITOR_SERVICE_RESULT").c_str(),
                            Environment("MONITOR_EXIT_STATUS").c_str()) +
           "\n\n";
  }
  if (have_report) {
    body += ReportText(record);
  } else {
    if (!problem.empty() && problem.back() == '\n') problem.pop_back();
    // Cuts the message after its first space; with no space, npos + 1 wraps to 0 and the whole
    // message stays.
    body += platform::Format(text::kNoReportToMail, problem.substr(problem.find(' ') + 1).c_str());
    body += '\n';
  }
  std::string error;
  if (!SendMail(MailMessage(settings.mail_to, subject, body), &error)) {
    std::fprintf(stderr, text::kReportProblem,
                 platform::StandardErrorPrefix(platform::Priority::kError),
                 MailProblem(error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace morvek::report
