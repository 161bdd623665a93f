// One end of a DDE bus conversation: bounded sends, buffered non-blocking receives.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/dde_bus.h"
#include "platform/dde_bus_internal.h"

namespace platform::dde {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns the event bits rather than poll's count, so that a caller can tell POLLERR and POLLHUP
// from readiness. Zero means the time ran out, a negative value that poll failed.
int WaitFd(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n >= 0 || errno != EINTR) return n > 0 ? p.revents : n;
  }
}

Connection::Connection(int fd) : fd_(fd) {}

Connection::~Connection() { Close(); }

// The default member values are in place first, so the Close() inside the assignment finds no
// descriptor to close.
Connection::Connection(Connection&& other) noexcept { *this = std::move(other); }

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    eof_ = other.eof_;
    in_ = std::move(other.in_);
    partial_since_ms_ = other.partial_since_ms_;
    // The descriptor now has one owner; without this the destructor of the source would close it
    // under the new object.
    other.fd_ = -1;
    other.in_.clear();
  }
  return *this;
}

void Connection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  eof_ = true;
  in_.clear();
  partial_since_ms_ = -1;
}

bool Connection::Send(const Message& message, int timeout_ms) {
  if (!is_open()) return false;
  std::string frame;
  if (!EncodeFrame(message, &frame)) return false;
  // One deadline covers the whole frame, however many partial sends it takes, so a peer that reads
  // a few bytes at a time cannot stretch the wait.
  int64_t deadline = SteadyMs() + timeout_ms;
  size_t done = 0;
  while (done < frame.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error; a SIGPIPE would by default end the
    // process.
    ssize_t n = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    int64_t left = deadline - SteadyMs();
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0) {
      int ev = WaitFd(fd_, POLLOUT, static_cast<int>(left));
      if (ev > 0 && !(ev & (POLLERR | POLLHUP))) continue;
    }
    // Gone, or not reading: a half-sent frame leaves the stream unusable.
    Close();
    return false;
  }
  return true;
}

// True only when bytes arrived. False can also mean an empty socket or a full buffer, so callers
// look at eof_ to learn whether the stream has ended.
bool Connection::Fill() {
  if (eof_ || fd_ < 0) return false;
  // Unread frames are enough; the peer waits until they are handled.
  if (in_.size() > 4 * (kMaxFrame + 4)) return false;
  // At most one frame's worth per call, so that a flooding peer cannot keep us here.
  size_t budget = kMaxFrame + 4;
  bool got = false;
  char buf[16384];
  while (budget > 0) {
    size_t want = sizeof buf < budget ? sizeof buf : budget;
    ssize_t n = ::recv(fd_, buf, want, 0);
    if (n > 0) {
      in_.append(buf, static_cast<size_t>(n));
      budget -= static_cast<size_t>(n);
      got = true;
      if (static_cast<size_t>(n) < want) break;  // drained for now; saves a read
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    eof_ = true;  // end of stream or a socket error
    break;
  }
  // Starts the clock for an unfinished frame unless it is already running. More bytes do not
  // restart it, so trickling data cannot hold a frame open.
  if (!in_.empty() && partial_since_ms_ < 0) partial_since_ms_ = SteadyMs();
  return got;
}

bool Connection::TakeFrame(Message* out, bool* malformed) {
  *malformed = false;
  if (in_.size() < 4) return false;
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(in_[i])); };
  uint32_t length = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
  // The length counts the message number, hence at least 2.
  if (length < 2 || length > kMaxFrame) {
    *malformed = true;
    return false;
  }
  // With the number known, the limit of that message applies before the rest arrives: a TERMINATE
  // announcing 3 bytes is refused at once, since its body can only be 2.
  if (in_.size() >= 6) {
    uint16_t number = static_cast<uint16_t>(byte(4) | (byte(5) << 8));
    size_t max = MaxBodySize(number);
    if (max == 0 || length > max) {
      *malformed = true;
      return false;
    }
  }
  if (in_.size() < 4 + static_cast<size_t>(length)) return false;
  if (!DecodeFrame(std::string_view(in_).substr(4, length), out)) {
    *malformed = true;
    return false;
  }
  in_.erase(0, 4 + static_cast<size_t>(length));
  // Bytes left over belong to the next frame, which gets its full time from here.
  partial_since_ms_ = in_.empty() ? -1 : SteadyMs();
  return true;
}

Connection::Status Connection::Receive(Message* out, int timeout_ms) {
  if (!is_open()) return Status::kClosed;
  int64_t deadline = SteadyMs() + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    bool malformed = false;
    if (TakeFrame(out, &malformed)) return Status::kMessage;
    // Tested after TakeFrame, so complete frames that came before the end of the stream are
    // delivered first and the connection closes on a later pass.
    if (malformed || eof_) {
      Close();
      return Status::kClosed;
    }
    if (Fill()) continue;
    if (eof_) continue;
    int64_t now = SteadyMs();
    int64_t left = deadline - now;
    if (partial_since_ms_ >= 0) {
      int64_t partial_left = partial_since_ms_ + kPartialFrameTimeoutMs - now;
      if (partial_left <= 0) {
        Close();
        return Status::kClosed;
      }
      // Wakes when the unfinished frame expires, if that comes first. With 5000 ms left and a
      // frame begun 1500 ms ago, the wait is 500 ms.
      if (left > partial_left) left = partial_left;
    }
    if (left <= 0) return Status::kEmpty;
    WaitFd(fd_, POLLIN, static_cast<int>(left));
  }
}

// Bytes read here stay in the buffer for Receive, which can still hand out complete messages after
// this has returned false.
bool Connection::Alive() {
  if (!is_open()) return false;
  Fill();
  return !eof_;
}

// True for an incomplete frame too, so a Receive that follows may still return kEmpty.
bool Connection::HasBuffered() const { return !in_.empty(); }

bool Connection::PeerCredentials(uid_t* uid, pid_t* pid) const {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  *uid = cred.uid;
  *pid = cred.pid;
  return true;
}

}  // namespace platform::dde
