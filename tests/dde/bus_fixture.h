#pragma once
// A private rendezvous directory per test, a server of the bus on a thread of its own,
// and a raw peer for faults that the server half never makes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/dde_bus.h"
#include "tests/support/temp_dir.h"

namespace dde_test {

namespace bus = platform::dde;

// A fresh directory as $DDE_DIR, removed afterwards.
class BusDir : public morvek_test::TempDir {
 public:
  BusDir() : TempDir("dde-test"), dde_dir_("DDE_DIR", path()) {}

 private:
  morvek_test::ScopedEnv dde_dir_;
};

// A bus server serving one service/topic pair on its own thread.
class ThreadServer {
 public:
  ThreadServer(std::string name, bus::Server::Handlers handlers, std::string service = "TEST",
               std::string topic = "TEST")
      : server_(std::move(name), std::move(handlers)) {
    server_.Serve(service, topic);
    std::string error;
    EXPECT_TRUE(server_.Open(&error)) << error;
    thread_ = std::thread([this] { server_.Run(stop_); });
  }
  ~ThreadServer() { Stop(); }
  // Ends the server the proper way: TERMINATE to every conversation, socket removed.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  bus::Server server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Signals from a server thread to the test, waited on with a bound.
class Signal {
 public:
  void Set(std::string value = {}) {
    std::lock_guard<std::mutex> lock(mu_);
    value_ = std::move(value);
    set_ = true;
    cv_.notify_all();
  }
  bool WaitFor(int ms = 5000) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return set_; });
  }
  std::string value() {
    std::lock_guard<std::mutex> lock(mu_);
    return value_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool set_ = false;
  std::string value_;
};

// A listening socket in the bus directory, served by a script on a thread: for peers
// that send what the server half never would (bad frames, a death mid-conversation).
class RawServer {
 public:
  using Script = std::function<void(int fd)>;
  RawServer(const std::string& dir, const std::string& name, Script script) {
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path_ = dir + "/" + name + ".sock";
    path_.copy(addr.sun_path, sizeof addr.sun_path - 1);
    EXPECT_EQ(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(listen_fd_, 4), 0);
    thread_ = std::thread([this, script] {
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      script(fd);
      ::close(fd);
    });
  }
  ~RawServer() {
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
    ::unlink(path_.c_str());
  }

 private:
  std::string path_;
  int listen_fd_ = -1;
  std::thread thread_;
};

// Reads one whole frame from a blocking socket; false at the end of the stream.
inline bool ReadFrame(int fd, bus::Message* m) {
  auto read_all = [fd](char* p, size_t n) {
    while (n > 0) {
      ssize_t k = ::read(fd, p, n);
      if (k <= 0) return false;
      p += k;
      n -= static_cast<size_t>(k);
    }
    return true;
  };
  unsigned char len[4];
  if (!read_all(reinterpret_cast<char*>(len), 4)) return false;
  uint32_t n = len[0] | (len[1] << 8) | (len[2] << 16) | (static_cast<uint32_t>(len[3]) << 24);
  std::string body(n, '\0');
  return read_all(body.data(), n) && bus::DecodeFrame(body, m);
}

// Writes to a peer that may already have gone (no SIGPIPE); false then.
inline bool WriteBytes(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(bytes.size());
}

inline bool WriteMessage(int fd, const bus::Message& m) {
  std::string frame;
  return bus::EncodeFrame(m, &frame) && WriteBytes(fd, frame);
}

// A clock whose calendar time moves one second at every reading while stepping is on
// (and stands still otherwise), so waits end after a known number of clock steps
// without real time passing.
class SteppingClock : public platform::Clock {
 public:
  int64_t Now() override {
    if (stepping) now_ += 1;
    return now_.load();
  }
  std::tm LocalTime(int64_t t) override {
    time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return tm;
  }
  uint32_t TickCount() override { return static_cast<uint32_t>(now_ * 1000); }
  int64_t now() const { return now_; }
  std::atomic<bool> stepping{true};

 private:
  std::atomic<int64_t> now_{1000};
};

// Installs a clock for the scope.
class ClockScope {
 public:
  explicit ClockScope(platform::Clock* clock) { platform::SetClock(clock); }
  ~ClockScope() { platform::SetClock(nullptr); }
};

}  // namespace dde_test
