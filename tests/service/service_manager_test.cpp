// The headless program under a service manager, against quarn-sim: the notify socket
// systemd would listen on (bound here), the journal's stream (JOURNAL_STREAM naming the
// test's pipe) and the dead-man's switch pinged over HTTP by a server of the test.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "morvek/settings/settings.h"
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
    const std::string backup = dir.root() + "/backup";
    std::filesystem::create_directories(backup);
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, dir.data()));
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, backup));
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAllMssg, "Yes"));
    ASSERT_TRUE(WriteSetting(section::SCHEDULER, key::Time, "2:00"));
  }
  SimDir dir;
};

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

}  // namespace
}  // namespace morvek
