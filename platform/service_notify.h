#pragma once
// What the program tells the service manager that started it (systemd's notify socket,
// NOTIFY_SOCKET): ready, its status line, alive, stopping. Each call does nothing when
// no manager listens, or in a build without libsystemd.
#include <string_view>

namespace platform {

// READY=1: started up and waiting for its work.
void NotifyReady();
// STATUS=: the one line `systemctl status` shows.
void NotifyStatus(std::string_view status);
// STOPPING=1: a stop was asked for and the program is ending.
void NotifyStopping();
// WATCHDOG=1 when the manager asked for it (WATCHDOG_USEC), at most every half of its
// interval: cheap enough for every pass of a wait. Any thread.
void FeedWatchdog();

}  // namespace platform
