/*
 * Pairs a latch with a pipe: RequestStop sets the flag and puts one byte in the pipe, so a loop
 * can test StopRequested while a poll wakes on StopFd.
 */
#include "platform/stop_request.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform {

namespace {
std::atomic<int> g_read_fd{-1};
std::atomic<int> g_write_fd{-1};
volatile std::sig_atomic_t g_requested = 0;
}  // namespace

bool PrepareStop() {
  if (g_read_fd >= 0) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // The read end is stored last, since PrepareStop takes it as the sign that both are set.
  g_write_fd = fds[1];
  g_read_fd = fds[0];
  return true;
}

void RequestStop() {
  if (g_requested) return;
  g_requested = 1;
  int fd = g_write_fd;
  if (fd >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &c, 1);
  }
}

bool StopRequested() { return g_requested != 0; }

int StopFd() { return g_read_fd; }

void HandleStopSignals(void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace platform
