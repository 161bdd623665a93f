#include "platform/view_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "platform/profile.h"
#include "platform/program_start.h"

namespace platform {

namespace {

constexpr char kHandler[] = "xdg-open";

// Runs xdg-open on the file in a session of its own. A helper process waits for it at
// most wait_ms and reports its exit status through a pipe (-1: still at work), then
// ends; the handler, if it goes on, belongs to init, so nothing is left to reap.
int RunHandler(const std::string& host_path, int wait_ms) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -2;
  pid_t helper = fork();
  if (helper == 0) {
    setsid();
    int null_fd = open("/dev/null", O_RDWR);
    pid_t handler = fork();
    if (handler == 0) {
      dup2(null_fd, 0);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execlp(kHandler, kHandler, host_path.c_str(), static_cast<char*>(nullptr));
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
  int status = -2;
  if (helper > 0) {
    ssize_t n;
    while ((n = read(fds[0], &status, sizeof status)) < 0 && errno == EINTR) {
    }
    if (n != static_cast<ssize_t>(sizeof status)) status = -2;
    while (waitpid(helper, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(fds[0]);
  return status;
}

}  // namespace

ViewerResult StartViewer(std::string_view path, int wait_ms) {
  std::string configured = GetPrivateProfileString("Programs", "Notepad", "", 1024, "WIN.INI");
  if (!configured.empty()) {
    std::string file(path);
    if (file.find_first_of(" \t") != std::string::npos) file = "\"" + file + "\"";
    uint16_t started = WinExec(configured + " " + file, kSwShowNormal);
    if (started >= 32) return {ViewerStart::Started, 0};
    return {ViewerStart::CannotStart, started};
  }
  std::string host = HostPath(path);
  if (host.empty()) return {ViewerStart::CannotStart, 3};  // path not found
  int status = RunHandler(host, wait_ms);
  if (status == 0 || status == -1) return {ViewerStart::Started, 0};
  if (status == 127 || status == -2) return {ViewerStart::CannotStart, 2};  // no xdg-open
  return {ViewerStart::NoViewer, 0};  // 3: no program for the file; 4: it failed
}

}  // namespace platform
