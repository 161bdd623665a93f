#pragma once
// What the tests of the maintenance run share: a private Windows directory, bus
// directory, data and backup directories under one temporary root; base images built
// record by record; a stand-in server on a thread that journals what it receives; and
// a clock that starts at a fixed moment and then runs on with real time, so that the
// conversation's time-outs still pass.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "morvek/run/server_time.h"
#include "morvek/settings/settings.h"
#include "platform/clock.h"
#include "platform/dde_bus.h"
#include "platform/profile.h"
#include "quarn-sim/le.h"
#include "tests/support/temp_dir.h"

namespace run_test {

namespace fs = std::filesystem;

// 14 Nov 2023 22:14:00 UTC: a whole minute, so ServerNow is exact.
constexpr int64_t kStartTime = 1700000040;
constexpr uint32_t kNow = static_cast<uint32_t>(kStartTime / 60 + morvek::kServerEpochMinutes);
inline uint32_t DaysAgo(int64_t days) { return static_cast<uint32_t>(kNow - days * 1440); }

using morvek_test::ReadFile;

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The calendar time starts at `start` and runs on with the real clock, `speed` times
// as fast (a server that never answers then costs the run less of the test's time).
class RunClock : public platform::Clock {
 public:
  explicit RunClock(int64_t start, int speed = 1)
      : start_(start), speed_(speed), real_(std::chrono::steady_clock::now()) {}
  int64_t Now() override {
    return start_ + speed_ * std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - real_)
                                 .count() / 1000;
  }
  std::tm LocalTime(int64_t t) override {
    time_t tt = static_cast<time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
  }
  uint32_t TickCount() override {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - real_)
                                     .count());
  }

 private:
  int64_t start_;
  int64_t speed_;
  std::chrono::steady_clock::time_point real_;
};

// One temporary root per test: windir/ ($WINDIR), dde/ ($DDE_DIR), data/, backup/.
// MORVEK.INI starts with QRDDir and BUDir; TZ is UTC.
class TempTree {
 public:
  TempTree()
      : temp_("morvek-run"),
        root_(temp_.path()),
        windir_env_("WINDIR", windir().string()),
        dde_env_("DDE_DIR", dde().string()),
        zone_("UTC") {
    fs::create_directories(windir());
    fs::create_directories(dde());
    ::chmod(dde().c_str(), 0700);
    fs::create_directories(data());
    fs::create_directories(backup());
    Set(morvek::section::SYSTEM, morvek::key::QRDDir, data().string());
    Set(morvek::section::SYSTEM, morvek::key::BUDir, backup().string());
  }
  ~TempTree() { platform::SetClock(nullptr); }
  const fs::path& root() const { return root_; }
  fs::path windir() const { return root_ / "windir"; }
  fs::path dde() const { return root_ / "dde"; }
  fs::path data() const { return root_ / "data"; }
  fs::path backup() const { return root_ / "backup"; }
  fs::path log() const { return backup() / "morvek.log"; }

  static void Set(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_TRUE(morvek::WriteSetting(section, key, value));
  }
  static void Event(std::string_view key, std::string_view value) {
    Set(morvek::section::EVENTS, key, value);
  }
  static void WinIni(std::string_view section, std::string_view key, std::string_view value) {
    ASSERT_TRUE(platform::WritePrivateProfileString(section, key, value, "WIN.INI"));
  }

 private:
  morvek_test::TempDir temp_;
  fs::path root_;
  morvek_test::ScopedEnv windir_env_;
  morvek_test::ScopedEnv dde_env_;
  morvek_test::ScopedTimeZone zone_;
};

// --- base images ---

using quarn::Put16;
using quarn::Put32;

inline std::string UserBody(uint32_t id, uint32_t act1, uint32_t act2, uint32_t expiration,
                            uint16_t count = 0, size_t length = 168) {
  std::string b(length, '\0');
  if (length >= 4) Put32(b, 0, id);
  if (length >= 28) Put32(b, 24, act1);
  if (length >= 30) Put16(b, 28, count);
  if (length >= 164) Put32(b, 160, act2);
  if (length >= 168) Put32(b, 164, expiration);
  return b;
}

inline std::string MessageBody(uint32_t id, uint32_t subject, uint32_t from, uint32_t date,
                               size_t length = 28) {
  std::string b(length, '\0');
  Put32(b, 0, id);
  Put32(b, 4, subject);
  if (length >= 24) Put32(b, 20, from);
  if (length >= 28) Put32(b, 24, date);
  return b;
}

inline std::string FileBody(uint32_t id, uint32_t library, int16_t downloads, uint32_t date,
                            size_t length = 32) {
  std::string b(length, '\0');
  Put32(b, 0, id);
  Put32(b, 4, library);
  if (length >= 12) Put16(b, 10, static_cast<uint16_t>(downloads));
  if (length >= 32) Put32(b, 28, date);
  return b;
}

// A base image: page 0, then data pages packed as the server's writer packs them.
class BaseImage {
 public:
  enum Rule { kUserRule, kBaseRule };
  explicit BaseImage(Rule rule) : rule_(rule), image_(4096, '\0') { image_.replace(0, 4, "QRD0"); }

  // Appends a record, starting a new page when it does not fit the open one.
  BaseImage& Add(const std::string& body) {
    if (page_ < 0 || !Fits(body.size())) NewPage();
    size_t at = static_cast<size_t>(page_) + used_;
    Put16(image_, at, static_cast<uint16_t>(body.size()));
    image_.replace(at + 2, body.size(), body);
    used_ += 2 + body.size();
    return *this;
  }
  // Closes the open page; the next record begins a new one.
  BaseImage& NewPage() {
    page_ = static_cast<int64_t>(image_.size());
    image_.append(4096, '\0');
    used_ = 0;
    return *this;
  }
  // Appends a raw page (or part of one) as it stands.
  BaseImage& RawPage(const std::string& bytes) {
    image_ += bytes;
    page_ = -1;
    return *this;
  }
  // Writes a 16-bit word at an offset of the open page.
  BaseImage& Word(size_t offset, uint16_t value) {
    Put16(image_, static_cast<size_t>(page_) + offset, value);
    return *this;
  }
  const std::string& bytes() const { return image_; }
  void Write(const fs::path& path) const { WriteFile(path, image_); }

 private:
  bool Fits(size_t length) const {
    size_t end = used_ + 2 + length;
    if (end > 4096) return false;
    if (rule_ == kBaseRule && used_ + 2 > 4064) return false;
    return end == 4096 || end + 2 <= 4096;
  }

  Rule rule_;
  std::string image_;
  int64_t page_ = -1;
  size_t used_ = 0;
};

// --- the stand-in server on a thread ---

// Serves QUARN/QUARN: journals every command ("X [cmd]") and request ("R item"),
// acknowledges every command and answers the requests found in `items`.
class FakeQuarn {
 public:
  FakeQuarn() : server_("quarn", Handlers()) {
    server_.Serve("QUARN", "QUARN");
    std::string error;
    EXPECT_TRUE(server_.Open(&error)) << error;
    thread_ = std::thread([this] { server_.Run(stop_); });
  }
  ~FakeQuarn() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  void Item(const std::string& item, const std::string& value) {
    std::lock_guard<std::mutex> lock(mu_);
    items_[item] = value;
  }
  std::vector<std::string> Journal() {
    std::lock_guard<std::mutex> lock(mu_);
    return journal_;
  }
  // The commands only, in order.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& line : Journal())
      if (line.rfind("X ", 0) == 0) out.push_back(line.substr(2));
    return out;
  }
  int Requests(const std::string& prefix) {
    int n = 0;
    for (const std::string& line : Journal())
      if (line.rfind("R " + prefix, 0) == 0) ++n;
    return n;
  }

 private:
  platform::dde::Server::Handlers Handlers() {
    namespace bus = platform::dde;
    bus::Server::Handlers h;
    h.execute = [this](const bus::Peer&, std::string_view command) {
      std::lock_guard<std::mutex> lock(mu_);
      journal_.push_back("X " + std::string(command));
      return bus::Reply::Positive();
    };
    h.request = [this](const bus::Peer&, std::string_view item, uint16_t) {
      std::lock_guard<std::mutex> lock(mu_);
      journal_.push_back("R " + std::string(item));
      auto it = items_.find(std::string(item));
      if (it == items_.end()) return bus::Reply::Negative();
      return bus::Reply::Value(it->second);
    };
    return h;
  }

  std::mutex mu_;
  std::map<std::string, std::string> items_;
  std::vector<std::string> journal_;
  platform::dde::Server server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs the maintenance run at kStartTime on a scripted host, with clean run-control
// state, and checks the run protocol's end state.
template <typename AnyHost, typename RunFn>
auto RunAt(AnyHost& host, RunFn run, int speed = 1) {
  morvek::run_state.Reset();
  RunClock clock(kStartTime, speed);
  platform::SetClock(&clock);
  auto result = run(host);
  platform::SetClock(nullptr);
  EXPECT_EQ(morvek::run_state.busy_flag, 0);
  EXPECT_EQ(morvek::run_state.halt_flag, 0);
  if constexpr (std::is_same_v<AnyHost, morvek::ScriptedHost>) {
    EXPECT_FALSE(host.wait_cursor);
  }
  return result;
}

}  // namespace run_test
