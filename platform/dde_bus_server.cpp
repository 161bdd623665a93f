// The server half of the DDE bus: one listening socket, the conversations on it, and
// the answers to INITIATE, EXECUTE, REQUEST and TERMINATE.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/ascii.h"
#include "platform/dde_bus.h"
#include "platform/dde_bus_internal.h"

namespace platform::dde {

namespace {

constexpr size_t kMaxConversations = 64;
// A server never waits for room in a peer's socket: a peer with a full socket is not
// reading its answers, and waiting for it would hold every other peer. It is dropped.
constexpr int kReplyTimeoutMs = 0;

}  // namespace

struct Server::Impl {
  struct Conversation {
    Peer peer;
    Connection connection;
    bool initiated = false;
    int64_t accepted_ms = 0;
    int64_t active_ms = 0;  // when its last message came
  };

  std::string name;
  Handlers handlers;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string path;
  int listen_fd = -1;
  ino_t inode = 0;
  int next_id = 1;
  int64_t idle_limit_ms = kIdleLimitMs;
  std::vector<Conversation> conversations;

  Conversation* Find(int id) {
    for (Conversation& c : conversations) {
      if (c.peer.id == id && c.connection.is_open()) return &c;
    }
    return nullptr;
  }

  void Accept() {
    for (;;) {
      int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR) continue;
        return;  // EAGAIN, or a passing fault of the listening socket
      }
      Conversation c;
      c.connection = Connection(fd);
      if (!c.connection.PeerCredentials(&c.peer.uid, &c.peer.pid) || c.peer.uid != ::geteuid() ||
          conversations.size() >= kMaxConversations) {
        continue;  // closed when c goes
      }
      c.peer.id = next_id++;
      c.accepted_ms = SteadyMs();
      c.active_ms = c.accepted_ms;
      conversations.push_back(std::move(c));
    }
  }

  void Initiate(Conversation& c, const Message& m) {
    for (const auto& [service, topic] : pairs) {
      if (EqualNoCase(service, m.service) && EqualNoCase(topic, m.topic)) {
        c.peer.service = service;
        c.peer.topic = topic;
        c.initiated = c.connection.Send(Message::AckInitiate(service, topic), kReplyTimeoutMs);
        return;
      }
    }
    c.connection.Close();  // not ours: no answer
  }

  // Handles one message of an open conversation. The handlers may call back into the
  // server (Terminate, Post), so the conversation is looked up again afterwards.
  void Handle(int id, const Message& m) {
    Conversation* c = Find(id);
    if (!c) return;
    if (!c->initiated) {
      if (m.number == kInitiate) {
        Initiate(*c, m);
      } else {
        c->connection.Close();
      }
      return;
    }
    Peer peer = c->peer;
    switch (m.number) {
      case kExecute: {
        std::string_view command(m.bytes.c_str());
        Reply r = handlers.execute ? handlers.execute(peer, command) : Reply::Negative();
        if (r.kind == Reply::Kind::kSilent) return;
        uint16_t status = r.kind == Reply::Kind::kAck ? r.status : 0;
        if ((c = Find(id))) c->connection.Send(Message::AckExecute(status), kReplyTimeoutMs);
        return;
      }
      case kRequest: {
        Reply r = handlers.request ? handlers.request(peer, m.item, m.format) : Reply::Negative();
        if (r.kind == Reply::Kind::kSilent || !(c = Find(id))) return;
        if (r.kind == Reply::Kind::kData && r.value.size() <= kMaxValue) {
          c->connection.Send(Message::Data(r.status, m.format, m.item, r.value), kReplyTimeoutMs);
        } else {
          c->connection.Send(Message::AckItem(r.kind == Reply::Kind::kAck ? r.status : 0, m.item),
                             kReplyTimeoutMs);
        }
        return;
      }
      case kAck:
        if (handlers.acked) handlers.acked(peer, m.status, m.item);
        return;
      case kData:  // no pokes on this bus
        c->connection.Send(Message::AckItem(0, m.item), kReplyTimeoutMs);
        return;
      case kTerminate:
        c->connection.Send(Message::Terminate(), 200);
        c->connection.Close();
        if (handlers.terminated) handlers.terminated(peer);
        return;
      default:  // a second INITIATE
        return;
    }
  }

  // Ends connections that did not initiate in time and conversations idle for longer
  // than the idle limit, so none holds a place for ever.
  void Sweep() {
    int64_t now = SteadyMs();
    for (Conversation& c : conversations) {
      if (!c.initiated && now - c.accepted_ms > kInitiateTimeoutMs) c.connection.Close();
      if (c.initiated && c.connection.is_open() && now - c.active_ms > idle_limit_ms) {
        c.connection.Send(Message::Terminate(), kReplyTimeoutMs);
        c.connection.Close();
      }
    }
    for (size_t i = 0; i < conversations.size();) {
      if (conversations[i].connection.is_open()) {
        ++i;
      } else {
        conversations.erase(conversations.begin() + static_cast<long>(i));
      }
    }
  }
};

Server::Server(std::string name, Handlers handlers) : impl_(std::make_unique<Impl>()) {
  impl_->name = std::move(name);
  impl_->handlers = std::move(handlers);
}

Server::~Server() { Close(); }

void Server::Serve(std::string_view service, std::string_view topic) {
  impl_->pairs.emplace_back(std::string(service), std::string(topic));
}

bool Server::Open(std::string* error, const std::string& dir) {
  Close();
  if (!PrepareRendezvousDir(dir, error)) return false;
  std::string path = dir + "/" + impl_->name + ".sock";
  auto fail = [&](const std::string& why) {
    if (error) *error = "DDE socket " + path + ": " + why;
    return false;
  };
  sockaddr_un addr;
  if (impl_->name.empty() || impl_->name.find('/') != std::string::npos) return fail("bad name");
  if (!SocketAddress(path, &addr)) return fail("path too long");
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  auto* sa = reinterpret_cast<sockaddr*>(&addr);
  int rc = ::bind(fd, sa, sizeof addr);
  if (rc != 0 && errno == EADDRINUSE) {
    // A live server answers a connect; a stale socket refuses it and is replaced.
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool live = probe >= 0 && ::connect(probe, sa, sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (live) {
      ::close(fd);
      return fail("another server is listening");
    }
    ::unlink(path.c_str());
    rc = ::bind(fd, sa, sizeof addr);
  }
  if (rc != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || ::listen(fd, 64) != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  impl_->listen_fd = fd;
  impl_->path = path;
  impl_->inode = st.st_ino;
  return true;
}

void Server::Close() {
  for (Impl::Conversation& c : impl_->conversations) {
    if (c.initiated && c.connection.is_open()) c.connection.Send(Message::Terminate(), 200);
  }
  impl_->conversations.clear();
  if (impl_->listen_fd >= 0) {
    ::close(impl_->listen_fd);
    impl_->listen_fd = -1;
    // Only our own socket: a later server may have replaced it.
    struct stat st {};
    if (::lstat(impl_->path.c_str(), &st) == 0 && st.st_ino == impl_->inode) {
      ::unlink(impl_->path.c_str());
    }
  }
}

bool Server::is_open() const { return impl_->listen_fd >= 0; }

const std::string& Server::socket_path() const { return impl_->path; }

int Server::Poll(int timeout_ms) {
  if (impl_->listen_fd < 0) return 0;
  std::vector<pollfd> fds;
  fds.push_back({impl_->listen_fd, POLLIN, 0});
  bool recheck = false;
  for (Impl::Conversation& c : impl_->conversations) {
    fds.push_back({c.connection.fd(), POLLIN, 0});
    recheck = recheck || c.connection.HasBuffered() || !c.initiated;
  }
  // Unfinished frames and initiates are checked again soon, so their bounds hold
  // without traffic.
  int wait = recheck && (timeout_ms < 0 || timeout_ms > 100) ? 100 : timeout_ms;
  // Open conversations are swept at least once a second for the idle limit.
  if (!impl_->conversations.empty() && (wait < 0 || wait > 1000)) wait = 1000;
  int n = ::poll(fds.data(), fds.size(), wait);
  if (n < 0) return 0;
  std::vector<int> ready;
  for (size_t i = 1; i < fds.size(); ++i) {
    Impl::Conversation& c = impl_->conversations[i - 1];
    if (fds[i].revents != 0 || c.connection.HasBuffered()) ready.push_back(c.peer.id);
  }
  int handled = 0;
  for (int id : ready) {
    // Bounded per pass, so that one busy peer does not starve the others.
    for (int k = 0; k < 16; ++k) {
      Impl::Conversation* c = impl_->Find(id);
      if (!c) break;
      // After the first read only what is already buffered: the next poll sees the rest.
      if (k > 0 && !c->connection.HasBuffered()) break;
      Message m;
      Connection::Status s = c->connection.Receive(&m, 0);
      if (s == Connection::Status::kEmpty) break;
      c->active_ms = SteadyMs();
      if (s == Connection::Status::kClosed) {
        Peer peer = c->peer;
        if (c->initiated && impl_->handlers.terminated) impl_->handlers.terminated(peer);
        break;
      }
      impl_->Handle(id, m);
      ++handled;
    }
  }
  if (fds[0].revents & POLLIN) impl_->Accept();
  impl_->Sweep();
  return handled;
}

void Server::Run(const std::atomic<bool>& stop) {
  while (!stop.load()) Poll(100);
  Close();
}

void Server::Terminate(int peer_id) {
  if (Impl::Conversation* c = impl_->Find(peer_id)) {
    c->connection.Send(Message::Terminate(), 200);
    c->connection.Close();
  }
}

bool Server::Post(int peer_id, const Message& message) {
  Impl::Conversation* c = impl_->Find(peer_id);
  return c && c->connection.Send(message);
}

void Server::SetIdleLimit(int64_t ms) { impl_->idle_limit_ms = ms; }

int Server::conversation_count() const {
  int n = 0;
  for (const Impl::Conversation& c : impl_->conversations) n += c.initiated && c.connection.is_open();
  return n;
}

}  // namespace platform::dde
