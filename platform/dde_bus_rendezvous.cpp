// The rendezvous directory of the DDE bus and the client's broadcast initiate.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dde_bus.h"
#include "platform/dde_bus_internal.h"
#include "platform/private_directory.h"

namespace platform::dde {

std::string RendezvousDir() {
  const char* dir = std::getenv("DDE_DIR");
  // A variable that is set but empty counts as not set, here and in RendezvousSource, so the two
  // agree.
  if (dir && *dir) return dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/dde";
  return "/tmp/dde-" + std::to_string(::getuid());
}

const char* RendezvousSource() {
  const char* dir = std::getenv("DDE_DIR");
  return dir && *dir ? "from $DDE_DIR" : "the default: $DDE_DIR is not set";
}

bool PrepareRendezvousDir(const std::string& dir, std::string* error) {
  std::string why;
  if (PrivateDirectory(dir, &why)) return true;
  if (error) *error = "DDE directory " + dir + ": " + why;
  return false;
}

bool SocketAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // The terminating zero needs room too, so a path that exactly fills sun_path is refused.
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

namespace {

std::vector<std::string> SocketNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) names.push_back(name);
  }
  ::closedir(d);
  // readdir gives no useful order; Broadcast relies on this sort for the order of its answers.
  std::sort(names.begin(), names.end());
  return names;
}

// A connection to a live server of this user, or a closed one (stale, foreign, full).
Connection Connect(const std::string& path) {
  sockaddr_un addr;
  if (!SocketAddress(path, &addr)) return Connection();
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Connection();
  // From here c owns the descriptor, and the early returns below close it through c.
  Connection c(fd);
  // The socket is non-blocking, so a server whose backlog is full makes connect fail at once
  // instead of holding up the broadcast.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return Connection();
  uid_t uid = 0;
  pid_t pid = 0;
  if (!c.PeerCredentials(&uid, &pid) || uid != ::geteuid()) return Connection();
  return c;
}

}  // namespace

// INITIATE is sent to all servers before any answer is read, so they share one deadline and slow
// ones do not add up their waits.
bool Broadcast(std::string_view service, std::string_view topic, std::vector<Answer>* answers,
               std::string* error, const std::string& dir) {
  answers->clear();
  if (!PrepareRendezvousDir(dir, error)) return false;
  if (service.size() > kMaxText || topic.size() > kMaxText) {
    if (error) *error = "DDE service or topic name too long";
    return false;
  }
  std::vector<Answer> pending;
  for (const std::string& name : SocketNames(dir)) {
    Answer a{name, Connect(dir + "/" + name)};
    if (!a.connection.is_open()) continue;
    if (a.connection.Send(Message::Initiate(service, topic))) pending.push_back(std::move(a));
  }
  std::vector<bool> answered(pending.size(), false);
  // Counts the pending servers that have neither answered nor closed; at 0 the wait ends before
  // the deadline.
  size_t open = pending.size();
  int64_t deadline = SteadyMs() + kInitiateTimeoutMs;
  while (open > 0) {
    int64_t left = deadline - SteadyMs();
    if (left <= 0) break;
    std::vector<pollfd> fds;
    std::vector<size_t> index;
    for (size_t i = 0; i < pending.size(); ++i) {
      if (answered[i] || !pending[i].connection.is_open()) continue;
      fds.push_back({pending[i].connection.fd(), POLLIN, 0});
      // Maps a poll slot back to its server: once server 0 has answered, slot 0 stands for server
      // 1.
      index.push_back(i);
    }
    int n = ::poll(fds.data(), fds.size(), static_cast<int>(left));
    // After EINTR the revents are still 0, so the pass below does nothing and the loop polls again
    // with the time that is left.
    if (n < 0 && errno != EINTR) break;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      Connection& c = pending[index[k]].connection;
      Message m;
      Connection::Status s;
      // Stops at the first ACK, leaving later messages in the connection for its new owner. An
      // unfinished frame gives kEmpty, and the server stays among those polled.
      while ((s = c.Receive(&m, 0)) == Connection::Status::kMessage) {
        if (m.number != kAck) continue;
        // A negative ACK is a refusal: that server is not a partner.
        if (m.status & kAckPositive) {
          answered[index[k]] = true;
        } else {
          c.Close();
          // Set by hand because s still says kMessage; without it the refusal would not lower
          // open, and the loop would wait out the deadline.
          s = Connection::Status::kClosed;
        }
        break;
      }
      if (answered[index[k]] || s == Connection::Status::kClosed) --open;
    }
  }
  // Walking pending, and not the order of arrival, keeps the answers in name order.
  for (size_t i = 0; i < pending.size(); ++i) {
    if (answered[i] && pending[i].connection.is_open()) answers->push_back(std::move(pending[i]));
  }
  return true;
}

}  // namespace platform::dde
