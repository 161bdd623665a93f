#pragma once
// The built morvek program as a child process for end-to-end tests: its standard error
// read line by line as it comes, its standard output into a file when one is named.
#include <sys/wait.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace morvek {

// 2025-12-23 01:59:57 UTC: a day after the sample data, three seconds before 2:00.
inline constexpr const char* kBeforeTwo = "1766455197";
inline constexpr const char* kAtThree = "1766458800";

// morvek started with these arguments (and TZ=UTC, MORVEK_FAKE_TIME when fake_time is
// not empty); its standard error is read as it comes, its standard output goes to
// out_file when one is named.
class MorvekProcess {
 public:
  explicit MorvekProcess(const std::vector<std::string>& args, std::string fake_time = "",
                         const std::string& out_file = "")
      : child_(Arguments(args), 2, Options(fake_time, out_file)) {}
  // With more of the child's environment (options.env added to TZ and the fake time).
  MorvekProcess(const std::vector<std::string>& args, std::string fake_time, ChildOptions options)
      : child_(Arguments(args), 2, WithTime(std::move(options), fake_time)) {}

  // Reads standard error until `count` lines hold `word` (at most 60 s); false at its end.
  bool WaitForLines(const std::string& word, int count) {
    int seen = 0;
    auto holds = [&](const std::string& line) {
      if (line.find(word) != std::string::npos) ++seen;
      return seen >= count;
    };
    for (size_t at = 0, nl; (nl = child_.output().find('\n', at)) != std::string::npos;
         at = nl + 1) {
      if (holds(child_.output().substr(at, nl - at))) return true;
    }
    return child_.WaitFor(holds);
  }
  // The exit status (-1 for a signal or 60 s without an end), after reading all output.
  int Wait(int signal_first = 0) {
    if (signal_first) child_.Signal(signal_first);
    int st = child_.Finish();
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  pid_t pid() const { return child_.pid(); }
  std::string Output() const { return child_.output() + child_.unread(); }

 private:
  static std::vector<std::string> Arguments(const std::vector<std::string>& args) {
    std::vector<std::string> all{MORVEK};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }
  static ChildOptions WithTime(ChildOptions options, const std::string& fake_time) {
    ChildOptions with = Options(fake_time, options.stdout_file);
    with.env.insert(with.env.end(), options.env.begin(), options.env.end());
    with.journal_stream = options.journal_stream;
    return with;
  }
  static ChildOptions Options(const std::string& fake_time, const std::string& out_file) {
    ChildOptions options{{"TZ=UTC"}, out_file};
    if (!fake_time.empty()) options.env.push_back("MORVEK_FAKE_TIME=" + fake_time);
    return options;
  }

  ChildProcess child_;
};

// What `morvek --headless --report` prints, standard error after standard output as a
// terminal would show them; *status its exit status (-1 when it did not end by itself).
inline std::string MorvekReport(int* status = nullptr) {
  ChildProcess report({"/bin/sh", "-c", std::string(MORVEK) + " --headless --report 2>&1"}, 1);
  const int st = report.Finish();
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return report.output();
}

}  // namespace morvek
