#pragma once
// A private BBS for a test: $WINDIR and $DDE_DIR under a fresh temporary directory, a
// generated data directory, and quarn-sim started on it as a child process (QUARN_SIM is
// the program's path, passed in by CMake). The server is known to be ready when it has
// printed its "serving" line, and to have ended when its pidfd says so; nothing sleeps.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quarn-sim/generator.h"

namespace quarn_test {

class SimDir {
 public:
  SimDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quarn-test-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data()) ? tmpl : "";
    ::setenv("WINDIR", (root_ + "/win").c_str(), 1);
    ::setenv("DDE_DIR", (root_ + "/dde").c_str(), 1);
    data_ = root_ + "/bbs";
  }
  ~SimDir() {
    std::error_code ec;
    // Read-only sample files must not stop the clean-up.
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec)) {
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  const std::string& data() const { return data_; }
  std::string journal() const { return root_ + "/journal.txt"; }

  // Generates the sample BBS around a fixed moment.
  void Generate(uint32_t users, uint32_t messages, uint32_t files, uint64_t seed = 1) {
    quarn::GenerateOptions o;
    o.dir = data_;
    o.users = users;
    o.messages = messages;
    o.files = files;
    o.seed = seed;
    o.now = kNow;
    std::string summary, error;
    ASSERT_TRUE(quarn::Generate(o, &summary, &error)) << error;
  }

  std::vector<std::string> JournalLines() const {
    std::ifstream in(journal());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static constexpr int64_t kNow = 1766400000;  // the moment the sample data is made around

 private:
  std::string root_;
  std::string data_;
};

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
