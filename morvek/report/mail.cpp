/*
 * Builds a plain text mail and hands it to a sendmail child process over a socket that serves as
 * the child's standard input. A route, meaning the program and a copy of the environment, is taken
 * first, so that SendMail itself reads neither PATH nor environ. SendMail then spawns, writes,
 * closes its end to signal the end of the message, and polls until the child has ended or its time
 * is up.
 */
#include "morvek/report/mail.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace morvek::report {

namespace {

constexpr const char* kSystemSendmail = "/usr/sbin/sendmail";
// The timeout message in SendMail spells this out as 60 seconds, so the two must change together.
constexpr int kWaitMs = 60000;

std::string FindSendmail() {
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      std::string dir(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      // An empty PATH entry conventionally means the current directory; it is passed over here, so
      // no sendmail is picked up from wherever the program happens to run.
      if (dir.empty()) continue;
      std::string candidate = dir + "/sendmail";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return kSystemSendmail;
}

}  // namespace

bool MailAddressUsable(std::string_view to) {
  if (to.empty() || to.front() == '-') return false;
  // The unsigned type matters: with a signed char the bytes of UTF-8 text would be negative and
  // fail the test against 0x20.
  for (unsigned char c : to)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string MailMessage(std::string_view to, std::string_view subject, std::string_view body) {
  std::string m;
  m += "To: ";
  m += to;
  m += "\nSubject: ";
  m += subject;
  m += "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
       "Content-Transfer-Encoding: 8bit\nAuto-Submitted: auto-generated\n\n";
  m += body;
  if (!body.empty() && body.back() != '\n') m += '\n';
  return m;
}

MailRoute CurrentMailRoute() {
  MailRoute route{FindSendmail(), {}};
  for (char** e = environ; e && *e; ++e) route.environment.emplace_back(*e);
  return route;
}

bool SendMail(const MailRoute& route, std::string_view message, std::string* error,
              const std::function<void(pid_t)>& on_started) {
  const std::string& program = route.program;
  std::vector<char*> envp;
  // These pointers lead into route.environment, which must stay unchanged until the spawn has
  // returned; the list ends with a null pointer, as posix_spawn requires.
  for (const std::string& e : route.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int fds[2];
  // A socket pair rather than a pipe, because send and its MSG_NOSIGNAL work on sockets only.
  // SOCK_CLOEXEC keeps the child from inheriting our end, which would hold its input open for
  // good; the dup2 onto standard input yields a descriptor without that flag.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    *error = std::string("cannot start sendmail: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-t"),
                  const_cast<char*>("-i"), nullptr};
  pid_t pid = -1;
  // posix_spawn returns the error number itself, hence strerror(rc) and not errno below.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    *error = program + ": " + std::strerror(rc);
    return false;
  }
  if (on_started) on_started(pid);
  // MSG_NOSIGNAL: a sendmail that ends early must not end us with SIGPIPE.
  bool written = true;
  for (size_t done = 0; done < message.size();) {
    ssize_t n = send(fds[0], message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The child sees the end of its input only now; with -i a line holding a single dot does not end
  // the message earlier.
  close(fds[0]);
  int status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  for (;;) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      *error = program + ": " + std::strerror(errno);
      return false;
    }
    if (std::chrono::steady_clock::now() > until) {
      // SIGKILL cannot be caught, so the blocking waitpid that follows reaps the child instead of
      // leaving a zombie.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      *error = program + " did not end within 60 seconds";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Looked at before written, since the child's own failure explains a broken write better than
  // the short count does.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = program + " failed" +
             (WIFEXITED(status) ? " with exit status " + std::to_string(WEXITSTATUS(status))
                                : std::string(" (killed by a signal)"));
    return false;
  }
  if (!written) {
    *error = program + " did not take the whole message";
    return false;
  }
  return true;
}

}  // namespace morvek::report
