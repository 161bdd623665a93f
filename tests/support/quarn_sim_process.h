#pragma once
// quarn-sim as a child process, for tests and benchmarks (QUARN_SIM is the program's
// path, passed in by CMake). The server is known to be ready when it has printed its
// "serving" line, and to have ended when its pidfd says so; nothing sleeps.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quarn_test {

class SimProcess {
 public:
  // Starts quarn-sim with these arguments and waits (at most 10 s) for its serving line.
  explicit SimProcess(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(QUARN_SIM));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(QUARN_SIM, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    ready_ = ReadUntil("serving", 10000);
  }
  ~SimProcess() {
    if (pid_ > 0 && !reaped_) Stop();
    if (out_ >= 0) ::close(out_);
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }

  // SIGTERM, then the exit status (-1 when it died of a signal or took over 10 s).
  int Stop() { return Wait(SIGTERM); }
  // Waits (at most 10 s) for the process to end, after sending signal_first if not 0.
  int Wait(int signal_first = 0) {
    if (pid_ <= 0 || reaped_) return status_;
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (signal_first != 0) ::kill(pid_, signal_first);
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, 10000);  // readable once the process has ended
      ::close(pidfd);
    }
    int st = 0;
    reaped_ = true;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      return status_;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    return -1;
  }

 private:
  bool ReadUntil(const std::string& word, int timeout_ms) {
    std::string seen;
    while (seen.find(word) == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) return false;
      char buf[256];
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ready_ = false;
  bool reaped_ = false;
  int status_ = -1;
};

}  // namespace quarn_test
