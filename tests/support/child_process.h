#pragma once
// A program run as a child of the test, with one of its output streams read line by line,
// so that a test can wait for what the program says instead of sleeping. Every wait has
// a bound.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace morvek {

// How long a wait for a program's words lasts at the most.
inline constexpr int kChildWaitMs = 60000;

struct ChildOptions {
  std::vector<std::string> env;  // "NAME=value": set in the child's environment
  std::string stdout_file;       // when output_fd is 2: standard output into this file
  bool journal_stream = false;   // JOURNAL_STREAM names the captured stream, as systemd does
};

class ChildProcess {
 public:
  // Starts args[0] with the test's environment (and options.env); output_fd (1 or 2) is
  // captured.
  ChildProcess(std::vector<std::string> args, int output_fd, const ChildOptions& options = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> extra = options.env;
    struct stat st {};
    if (options.journal_stream && fstat(fds[1], &st) == 0)
      extra.push_back("JOURNAL_STREAM=" + std::to_string(st.st_dev) + ":" +
                      std::to_string(st.st_ino));
    std::vector<std::string> env = Environment(extra);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], output_fd);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (!options.stdout_file.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, options.stdout_file.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  // Reads lines until one for which found is true (true), or the stream ends or ms pass
  // (false). Every line read is kept in output(); the last one without its line end
  // counts once the stream has ended.
  bool WaitFor(const std::function<bool(const std::string&)>& found, int ms = kChildWaitMs) {
    const long long deadline = NowMs() + ms;
    for (;;) {
      for (size_t nl; (nl = unread_.find('\n')) != std::string::npos;) {
        std::string line = unread_.substr(0, nl + 1);
        unread_.erase(0, nl + 1);
        output_ += line;
        if (found(line)) return true;
      }
      long long left = deadline - NowMs();
      if (left < 0 || !ReadMore(static_cast<int>(left))) break;
    }
    if (ended_ && !unread_.empty()) {
      std::string line;
      line.swap(unread_);
      output_ += line;
      return found(line);
    }
    return false;
  }
  // Reads lines until one begins with prefix (true), or the stream ends or ms pass.
  bool WaitForLine(const std::string& prefix, int ms = kChildWaitMs) {
    return WaitFor([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, ms);
  }
  // Reads what is left (for at most kChildWaitMs), waits for the end and returns the wait
  // status.
  int Finish() {
    ReadToEnd();
    return Wait();
  }
  // The exit status once the program ended by itself within ms milliseconds (what is
  // left of its output read then); -1 when it did not (it is killed), -2 for a signal.
  int ExitWithin(int ms) {
    for (int waited = 0; pid_ > 0; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ReadToEnd();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      if (waited >= ms) {
        kill(pid_, SIGKILL);
        Wait();
        return -1;
      }
      usleep(10000);
    }
    return -1;
  }
  pid_t pid() const { return pid_; }
  void Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
  }
  int Wait() {
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return status;
  }
  // The lines read so far.
  const std::string& output() const { return output_; }
  // What has come after them: a line not yet read, or not yet ended.
  const std::string& unread() const { return unread_; }

 private:
  static long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
  }
  // The test's environment with each of set ("NAME=value") in place of its name.
  static std::vector<std::string> Environment(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry(*e);
      bool replaced = false;
      for (const std::string& s : set)
        if (entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0) replaced = true;
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
  }
  void ReadToEnd() {
    WaitFor([](const std::string&) { return false; });
  }
  // One read of what the program wrote, waiting at most ms; false at the stream's end
  // or when nothing came.
  bool ReadMore(int ms) {
    if (out_ < 0 || ended_) return false;
    pollfd p{out_, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, ms)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    unread_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  std::string output_;
  std::string unread_;
};

}  // namespace morvek
