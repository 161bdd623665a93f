#pragma once
// quarn-sim as a child process, for tests and benchmarks (QUARN_SIM is the program's
// path, passed in by CMake). The server is known to be ready when it has printed its
// "serving" line; every wait has a bound.
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace quarn_test {

class SimProcess {
 public:
  // Starts quarn-sim with these arguments and waits (at most 10 s) for its serving line.
  explicit SimProcess(const std::vector<std::string>& args) : child_(Arguments(args), 1) {
    ready_ = child_.WaitFor(
        [](const std::string& line) { return line.find("serving") != std::string::npos; },
        10000);
  }
  ~SimProcess() {
    if (child_.pid() > 0) Stop();
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }

  // SIGTERM, then the exit status (-1 when it died of a signal or took longer than the children's bound).
  int Stop() { return Wait(SIGTERM); }
  // Waits (at most the children's bound) for the process to end, after sending signal_first if not 0.
  int Wait(int signal_first = 0) {
    if (child_.pid() <= 0) return status_;
    if (signal_first != 0) child_.Signal(signal_first);
    int status = child_.ExitWithin(morvek::kChildWaitMs);
    status_ = status == -2 ? -1 : status;
    return status_;
  }

 private:
  static std::vector<std::string> Arguments(const std::vector<std::string>& args) {
    std::vector<std::string> all{QUARN_SIM};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }

  morvek::ChildProcess child_;
  pid_t pid_ = child_.pid();  // kept once it has ended
  bool ready_ = false;
  int status_ = -1;
};

}  // namespace quarn_test
