#pragma once
// Helpers shared by the DDE bus sources; not part of its interface.
#include <cstdint>
#include <sys/un.h>

#include <string>

namespace platform::dde {

int64_t SteadyMs();
// poll() on one descriptor, EINTR retried: the revents, 0 on time-out, -1 on error.
int WaitFd(int fd, short events, int timeout_ms);
// <dir>/<name>; false when it does not fit a socket address.
bool SocketAddress(const std::string& path, sockaddr_un* addr);

}  // namespace platform::dde
