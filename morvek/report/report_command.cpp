/*
 * Prints the stored report of the last run in steps: find the path, read the file, parse it, write
 * its text. The first step that fails ends it with one line on standard error.
 */
#include "morvek/report/report_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "morvek/report/record_json.h"
#include "morvek/report/report_files.h"
#include "morvek/report/report_text.h"
#include "morvek/report/report_texts.h"
#include "platform/atomic_file.h"

namespace morvek::report {

int PrintLastReport() {
  const std::string path = ReportFilePath(kReportName);
  if (path.empty()) {
    std::fputs(text::kNoReportNoBackupDir, stderr);
    return 1;
  }
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0) {
    if (e == ENOENT)
      std::fprintf(stderr, text::kNoReportYet, path.c_str());
    else
      std::fprintf(stderr, text::kCannotReadReport, path.c_str(), std::strerror(e));
    return 1;
  }
  RunRecord record;
  if (!ParseRecord(text, &record)) {
    std::fprintf(stderr, text::kNotAReport, path.c_str(), kSchema);
    return 1;
  }
  std::fputs(ReportText(record).c_str(), stdout);
  // The caller gets the status of the recorded run, not a word on whether printing worked.
  return record.exit_status;
}

}  // namespace morvek::report
