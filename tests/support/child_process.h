#pragma once
// A program run as a child of the test, with one of its output streams read line by line,
// so that a test can wait for what the program says instead of sleeping.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace morvek {

class ChildProcess {
 public:
  // Starts args[0] with the test's environment; output_fd (1 or 2) is captured.
  ChildProcess(std::vector<std::string> args, int output_fd) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], output_fd);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_) std::fclose(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0 && out_ != nullptr; }

  // Reads lines until one begins with prefix (true) or the stream ends (false). Every
  // line read is kept in output().
  bool WaitForLine(const std::string& prefix) {
    char line[1024];
    while (out_ && std::fgets(line, sizeof line, out_)) {
      output_ += line;
      if (std::string(line).rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // Reads what is left, waits for the end and returns the wait status.
  int Finish() {
    WaitForLine("\x01never");
    return Wait();
  }
  // The exit status once the program ended by itself within ms milliseconds (what is
  // left of its output read then); -1 when it did not (it is killed), -2 for a signal.
  int ExitWithin(int ms) {
    for (int waited = 0; pid_ > 0; waited += 10) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        WaitForLine("\x01never");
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
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
  std::string output_;
};

}  // namespace morvek
