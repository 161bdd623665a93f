#include "morvek/report/report_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "morvek/report/record_json.h"
#include "morvek/report/report_files.h"
#include "morvek/report/report_text.h"
#include "platform/atomic_file.h"

namespace morvek::report {

int PrintLastReport() {
  const std::string path = ReportFilePath(kReportName);
  if (path.empty()) {
    std::fputs("morvek: no report: SYSTEM BUDir is not a directory\n", stderr);
    return 1;
  }
  std::string text;
  if (int e = platform::ReadWholeFile(path, &text); e != 0) {
    if (e == ENOENT)
      std::fprintf(stderr, "morvek: no report yet: %s does not exist (no run has ended)\n",
                   path.c_str());
    else
      std::fprintf(stderr, "morvek: cannot read %s: %s\n", path.c_str(), std::strerror(e));
    return 1;
  }
  RunRecord record;
  if (!ParseRecord(text, &record)) {
    std::fprintf(stderr, "morvek: %s is not a run report of schema %d\n", path.c_str(), kSchema);
    return 1;
  }
  std::fputs(ReportText(record).c_str(), stdout);
  return record.exit_status;
}

}  // namespace morvek::report
