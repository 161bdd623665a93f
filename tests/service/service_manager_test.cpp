// The headless program under a service manager, against quarn-sim: the notify socket
// systemd would listen on (bound here), the journal's stream (JOURNAL_STREAM naming the
// test's pipe) and the dead-man's switch pinged over HTTP by a server of the test.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/service/service_status.h"
#include "morvek/settings/settings.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "tests/support/morvek_process.h"

namespace morvek {
namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;

class ServiceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Generate(20, 60, 20);
    const std::string backup = UseBoard(dir);
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAllMssg, "Yes"));
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "2:00"));
  }
  SimDir dir;
};

// The status line: the next event, then the last night's verdict in words a sysop reads
// at a glance (counts grouped by thousands, zeros left out), or why it did not complete.
TEST(ServiceStatus, NextEventAndLastNight) {
  run_state.Reset();
  run_state.event_hour = 3;
  run_state.event_minute = 0;
  report::RunRecord night;
  using report::ItemCounts;
  night.events = {{"PurgNoCall", true, ItemCounts{{Item::kUsers, 0}}, ItemCounts{}, 0.1},
                  {"PurgAllMssg", true, ItemCounts{{Item::kMessages, 1302}}, ItemCounts{}, 2.0}};
  EXPECT_EQ(ServiceStatusText(night),
            "next system event 03:00; last night completed, 1,302 messages purged");
  night.events.push_back(
      {"ExpMemChek", true, ItemCounts{{Item::kMemberships, 1}}, ItemCounts{}, 0.1});
  night.events.front().purged = ItemCounts{{Item::kUsers, 12}};
  EXPECT_EQ(ServiceStatusText(night),
            "next system event 03:00; last night completed, 12 callers, 1 members, "
            "1,302 messages purged");
  night.events.clear();
  EXPECT_EQ(ServiceStatusText(night),
            "next system event 03:00; last night completed, nothing purged");
  night.outcome = report::Outcome::kUnreachable;
  night.reason = "Unable to contact The Quarn";
  run_state.event_hour = -1;
  EXPECT_EQ(ServiceStatusText(night),
            "no system event scheduled; last night unreachable: Unable to contact The Quarn");
  EXPECT_EQ(ServiceStatusText(std::nullopt), "no system event scheduled; no night yet");
  run_state.Reset();
}

// A datagram socket where systemd's would be: NOTIFY_SOCKET names it.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~NotifySocket() { ::close(fd_); }
  bool bound() const { return bound_; }
  // Reads messages until one for which found is true (at most 60 s each); every message
  // read is kept.
  bool WaitFor(const std::function<bool(const std::string&)>& found) {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, kChildWaitMs) != 1) return false;
      char buf[4096];
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return false;
      received_.emplace_back(buf, static_cast<size_t>(n));
      if (found(received_.back())) return true;
    }
  }
  bool WaitFor(const std::string& message) {
    return WaitFor([&](const std::string& m) { return m == message; });
  }
  int Count(const std::string& message) const {
    return static_cast<int>(std::count(received_.begin(), received_.end(), message));
  }
  std::string All() const {
    std::string all;
    for (const std::string& m : received_) all += m + "\n";
    return all;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
  std::vector<std::string> received_;
};

// The resident service tells its manager it is ready once it waits, what it waits for and
// how the last night went, that it lives (the watchdog) and that it stops; on the
// journal's stream every line carries its priority.
TEST_F(ServiceManagerTest, TheServiceTalksToItsManagerAndTheJournal) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  NotifySocket manager(dir.root() + "/notify");
  ASSERT_TRUE(manager.bound());
  ChildOptions options;
  options.env = {"NOTIFY_SOCKET=" + dir.root() + "/notify", "WATCHDOG_USEC=200000"};
  options.journal_stream = true;
  MorvekProcess morvek({"--headless"}, kBeforeTwo, options);

  ASSERT_TRUE(manager.WaitFor("STATUS=next system event 02:00; no night yet")) << manager.All();
  ASSERT_TRUE(manager.WaitFor("READY=1")) << manager.All();
  const std::string after_night = "STATUS=next system event 02:00; last night completed, ";
  ASSERT_TRUE(manager.WaitFor([&](const std::string& m) { return m.rfind(after_night, 0) == 0; }))
      << manager.All();
  EXPECT_GE(manager.Count("STATUS=system event running"), 1) << manager.All();
  // Fed at half the interval, idle or busy; two feeds after the night are proof enough.
  const int fed = manager.Count("WATCHDOG=1");
  ASSERT_TRUE(manager.WaitFor([&](const std::string&) {
    return manager.Count("WATCHDOG=1") >= fed + 2;
  })) << manager.All();
  EXPECT_NE(manager.All().find(" messages, "), std::string::npos) << manager.All();
  EXPECT_NE(manager.All().find(" purged\n"), std::string::npos) << manager.All();
  EXPECT_EQ(morvek.Wait(SIGTERM), 0) << morvek.Output();
  ASSERT_TRUE(manager.WaitFor("STOPPING=1")) << manager.All();

  std::istringstream lines(morvek.Output());
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("<", 0), 0u) << "a line without its priority: " << line;
  for (const char* line : {"<5>morvek: system event at 02:00:00\n",
                           "<5>morvek: system event started\n", "<5>morvek: system event done\n"})
    EXPECT_NE(morvek.Output().find(line), std::string::npos) << line << morvek.Output();
}

// A night that fails is an error in the journal; elsewhere the same lines have no prefix.
TEST_F(ServiceManagerTest, AFailedNightIsAnErrorOnlyInTheJournal) {
  for (bool journal : {true, false}) {
    ChildOptions options;
    options.journal_stream = journal;
    MorvekProcess morvek({"-E", "--headless"}, "", options);  // no server
    EXPECT_EQ(morvek.Wait(), 2) << morvek.Output();
    const std::string p = journal ? "<3>" : "";
    const std::string out = morvek.Output();
    EXPECT_NE(out.find(p + "morvek: [System Error] Unable to contact The Quarn\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(p + "morvek: maintenance run stopped: the server could not be reached\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find('<') == std::string::npos, !journal) << out;
  }
}

// On the journal's stream the libraries whose files a file event passes over and the
// summary of a night whose commands the server refused are warnings; the summary of a
// night without refusals is a notice.
TEST_F(ServiceManagerTest, HeldLibrariesAndRefusedCommandsAreWarningsInTheJournal) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::LoseOldFileRefs, "Yes"));
  const struct {
    bool refuse;  // the server refuses every command and request (no library is named)
    std::vector<std::string> lines;
  } cases[] = {
      {true, {"<5>morvek: maintenance run done\n", "<4>morvek: purged nothing; refused "}},
      {false,
       {"<4>morvek: Library A:\\ARCHIVE is on A:, a removable drive (WIN.INI [DriveTypes]): its "
        "files are not purged.\n",
        "<4>morvek: Library Q:\\OFFLINE is on Q:, which WIN.INI [Drives] does not map: its "
        "files are not purged.\n",
        "<5>morvek: maintenance run done\n", "<5>morvek: purged "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse ? "refused" : "accepted");
    std::vector<std::string> args = {"--data", dir.data(), "--journal", dir.journal()};
    if (c.refuse) args.push_back("--refuse");
    SimProcess sim(args);
    ASSERT_TRUE(sim.ready());
    ChildOptions options;
    options.journal_stream = true;
    MorvekProcess morvek({"-E", "--headless"}, kBeforeTwo, options);
    EXPECT_EQ(morvek.Wait(), 0) << morvek.Output();
    const std::string out = morvek.Output();
    for (const std::string& line : c.lines)
      EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// A monitor's HTTP endpoint on the loopback: records the path of every GET and answers
// 200, or holds every connection open without a word.
class HttpServer {
 public:
  explicit HttpServer(bool answers) : answers_(answers) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 8) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~HttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ping/n1"; }
  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) != 1) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[1024];
      for (pollfd r{c, POLLIN, 0};
           request.find("\r\n\r\n") == std::string::npos && ::poll(&r, 1, 5000) == 1;) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const size_t sp = request.find(' ');
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (request.rfind("GET ", 0) == 0)
          paths_.push_back(request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1));
      }
      if (!answers_) {
        held_.push_back(c);
        continue;
      }
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
      (void)!::send(c, reply, sizeof reply - 1, MSG_NOSIGNAL);
      ::close(c);
    }
  }

  bool answers_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<int> held_;
};

// [REPORT] PingURL: URL/start as the night begins, then URL when it completed or
// URL/<exit status> when not; a monitor that never answers holds neither the night nor
// the program's end for long, and what did not go through is said.
TEST_F(ServiceManagerTest, EachNightPingsTheMonitor) {
  struct Case {
    bool server_up;
    bool monitor_answers;
    int status;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {true, true, 0, {"/ping/n1/start", "/ping/n1"}},
      {false, true, 2, {"/ping/n1/start", "/ping/n1/2"}},
      {true, false, 0, {"/ping/n1/start"}},  // each try hangs; the end's ping never goes out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + (c.monitor_answers ? " answers" : " silent"));
    HttpServer monitor(c.monitor_answers);
    ASSERT_TRUE(WriteSetting(section::REPORT, key::PingURL, monitor.url()));
    std::optional<SimProcess> sim;
    if (c.server_up) {
      sim.emplace(std::vector<std::string>{"--data", dir.data(), "--journal", dir.journal()});
      ASSERT_TRUE(sim->ready());
    }
    MorvekProcess morvek({"-E", "--headless"});
    EXPECT_EQ(morvek.Wait(), c.status) << morvek.Output();
    std::vector<std::string> paths = monitor.paths();
    if (!c.monitor_answers)  // how many tries the program's end lets through is not fixed
      paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(paths, c.paths) << morvek.Output();
    std::ifstream report(dir.root() + "/backup/morvek-report.json");
    const std::string record(std::istreambuf_iterator<char>(report), {});
    EXPECT_NE(record.find(c.status == 0 ? "\"completed\"" : "\"unreachable\""), std::string::npos);
    const bool told =
        morvek.Output().find("morvek: the ping " + monitor.url()) != std::string::npos;
    EXPECT_EQ(told, !c.monitor_answers) << morvek.Output();
  }
}

}  // namespace
}  // namespace morvek
