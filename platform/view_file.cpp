#include "platform/view_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/program_start.h"

namespace platform {

namespace {

constexpr int kNoAnswer = -2;  // the helper could not be made or died without a word

// Runs xdg-open on the file in a session of its own, under a helper that waits for it at
// most wait_ms and writes its exit status to the returned pipe (-1: still at work), then
// ends. The helper is a grandchild that belongs to init, so nothing is ever left to
// reap, whether or not anybody reads its answer. -1 when no pipe could be made.
int RunHandler(const std::string& host_path, int wait_ms) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t middle = fork();
  if (middle == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    signal(SIGPIPE, SIG_IGN);  // a reader that went away costs the helper nothing
    int null_fd = open("/dev/null", O_RDWR);
    pid_t handler = fork();
    if (handler == 0) {
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execlp(kDesktopHandler, kDesktopHandler, host_path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = -1;
    for (int waited = 0; handler > 0 && waited <= wait_ms; waited += 20) {
      int st;
      if (waitpid(handler, &st, WNOHANG) == handler) {
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 126;
        break;
      }
      usleep(20000);
    }
    (void)!write(fds[1], &status, sizeof status);
    _exit(0);
  }
  close(fds[1]);
  if (middle > 0) {
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return fds[0];  // with no helper, the pipe is at its end: no answer
}

ViewerResult FromHandler(int status) {
  if (status == 0 || status == -1) return {ViewerStart::kStarted, 0};
  if (status == 127 || status == kNoAnswer) return {ViewerStart::kCannotStart, 2};  // no xdg-open
  return {ViewerStart::kNoViewer, 0};  // 3: no program for the file; 4: it failed
}

}  // namespace

ViewerLaunch LaunchViewer(std::string_view path, ViewerFor kind, int wait_ms) {
  ViewerLaunch launch;
  std::string configured = kind == ViewerFor::kText ? ConfiguredViewer("Notepad") : "";
  if (!configured.empty()) {
    std::string file(path);
    if (file.find_first_of(" \t") != std::string::npos) file = "\"" + file + "\"";
    uint16_t started = WinExec(configured + " " + file, kSwShowNormal);
    if (started < 32) launch.result = {ViewerStart::kCannotStart, started};
    return launch;
  }
  std::string host = HostPath(path);
  if (host.empty()) {
    launch.result = {ViewerStart::kCannotStart, 3};  // path not found
    return launch;
  }
  launch.answer_fd = RunHandler(host, wait_ms);
  if (launch.answer_fd < 0) launch.result = FromHandler(kNoAnswer);
  else launch.pending = true;
  return launch;
}

ViewerResult ViewerAnswer(int answer_fd) {
  int status = kNoAnswer;
  ssize_t n;
  while ((n = read(answer_fd, &status, sizeof status)) < 0 && errno == EINTR) {
  }
  if (n != static_cast<ssize_t>(sizeof status)) status = kNoAnswer;
  close(answer_fd);
  return FromHandler(status);
}

ViewerResult StartViewer(std::string_view path, ViewerFor kind, int wait_ms) {
  ViewerLaunch launch = LaunchViewer(path, kind, wait_ms);
  return launch.pending ? ViewerAnswer(launch.answer_fd) : launch.result;
}

}  // namespace platform
