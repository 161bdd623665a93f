#pragma once
// The built morvek program as a child process for end-to-end tests: its standard error
// read line by line as it comes, its standard output into a file when one is named.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
                         const std::string& out_file = "") {
    int err[2];
    if (::pipe(err) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(err[1], 2);
      if (!out_file.empty()) std::freopen(out_file.c_str(), "w", stdout);
      ::close(err[0]);
      ::close(err[1]);
      ::setenv("TZ", "UTC", 1);
      if (!fake_time.empty()) ::setenv("MORVEK_FAKE_TIME", fake_time.c_str(), 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(MORVEK));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(MORVEK, argv.data());
      ::_exit(127);
    }
    ::close(err[1]);
    err_ = err[0];
  }
  ~MorvekProcess() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) ::close(err_);
  }

  // Reads standard error until `count` lines hold `word` (at most 60 s); false at its end.
  bool WaitForLines(const std::string& word, int count) {
    for (;;) {
      int seen = 0;
      for (const std::string& line : lines_)
        if (line.find(word) != std::string::npos) ++seen;
      if (seen >= count) return true;
      if (!ReadMore(60000)) return false;
    }
  }
  // The exit status (-1 for a signal or 60 s without an end), after reading all output.
  int Wait(int signal_first = 0) {
    if (signal_first) ::kill(pid_, signal_first);
    while (ReadMore(60000)) {
    }
    int st = 0;
    reaped_ = true;
    if (::waitpid(pid_, &st, 0) != pid_) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  pid_t pid() const { return pid_; }
  std::string Output() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all + partial_;
  }

 private:
  bool ReadMore(int timeout_ms) {
    pollfd p{err_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[512];
    ssize_t n = ::read(err_, buf, sizeof buf);
    if (n <= 0) return false;
    partial_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  std::vector<std::string> lines_;
  std::string partial_;
};

}  // namespace morvek
