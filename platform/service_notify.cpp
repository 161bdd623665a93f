#include "platform/service_notify.h"

#include <atomic>
#include <cstdint>
#include <string>

#include <time.h>

#ifdef MORVEK_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace platform {

namespace {

void Send(const std::string& state) {
#ifdef MORVEK_HAVE_SYSTEMD
  sd_notify(0, state.c_str());
#else
  (void)state;
#endif
}

uint64_t MonotonicUsec() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// Half the manager's interval in microseconds, 0 when it wants no watchdog; read once.
uint64_t FeedInterval() {
#ifdef MORVEK_HAVE_SYSTEMD
  static const uint64_t interval = [] {
    uint64_t usec = 0;
    return sd_watchdog_enabled(0, &usec) > 0 ? usec / 2 : 0;
  }();
  return interval;
#else
  return 0;
#endif
}

std::atomic<uint64_t> last_feed{0};

}  // namespace

void NotifyReady() { Send("READY=1"); }

void NotifyStatus(std::string_view status) {
  std::string state = "STATUS=";
  for (char c : status) state += c == '\n' ? ' ' : c;
  Send(state);
}

void NotifyStopping() { Send("STOPPING=1"); }

void FeedWatchdog() {
  const uint64_t interval = FeedInterval();
  if (interval == 0) return;
  const uint64_t now = MonotonicUsec();
  uint64_t last = last_feed.load(std::memory_order_relaxed);
  if (last != 0 && now - last < interval) return;
  if (!last_feed.compare_exchange_strong(last, now)) return;  // another thread fed it
  Send("WATCHDOG=1");
}

}  // namespace platform
