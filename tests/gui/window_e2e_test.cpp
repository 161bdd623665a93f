// The windowed program's main window with the real runs against quarn-sim: Run Now >
// System Event, Backup and Restore from the menu with their progress in the status line,
// and Halt! during a slow run. In process, offscreen; the server is a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "morvek/host/run_control.h"
#include "morvek/resources/resource_ids.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/service/scheduler.h"
#include "morvek/shell/tmorvek.h"
#include "tests/support/board_settings.h"
#include "tests/quarn-sim/sim_process.h"
#include "morvek/service/real_runs.h"
#include "morvek/shell/window_position.h"
#include "morvek/report/record_json.h"
#include "morvek/run/brake.h"
#include "morvek/run/server_time.h"
#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/profile.h"
#include "tests/support/child_process.h"
#include "tests/support/comma_locale.h"
#include "tests/support/morvek_process.h"
#include "tests/support/temp_dir.h"
#include "ui/message_box.h"
#include "ui/single_instance.h"
#include "ui/window_rect.h"

namespace morvek {
namespace {

using quarn_test::SimDir;
using quarn_test::SimProcess;

class WindowE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_state.Reset();
    ResetScheduler();
    InjectRuns(&real_runs);
    dir.Generate(20, 60, 20);
    backup = UseBoard(dir);
    ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgLog, "Yes"));
    ASSERT_TRUE(WriteSetting(section::LOGGING, key::LogEvent, "Yes"));
    // Every box is recorded and answered with its safe default unless a test queued one.
    ui::SetBoxObserver([this](const ui::BoxRecord& r) {
      boxes.push_back(r.caption + ": " + r.text);
      if (ui::PendingAnswers() == 0)
        ui::SetNextAnswer(r.buttons == ui::BoxButtons::kYesNo ? ui::BoxAnswer::kNo
                          : r.buttons == ui::BoxButtons::kOk  ? ui::BoxAnswer::kOk
                                                              : ui::BoxAnswer::kCancel);
    });
  }
  void TearDown() override {
    frame.reset();
    ui::ResetBoxScript();
  }

  void Open() {
    frame = CreateMainWindow(nullptr);
    frame->Client().Timer().setInterval(20);
  }
  std::string Status() { return frame->Client().GetItemText(kStatusId); }

  // Gives command id and runs the loop until the run it starts has ended (at most 60 s),
  // noting every status text on the way; on_busy runs once, at the run's first text.
  void RunCommand(int id, std::function<void()> on_busy = nullptr) {
    statuses.clear();
    bool started = false;
    QEventLoop loop;
    frame->Client().Host().SetTextObserver([&](int item, std::string_view text) {
      if (item != kStatusId || !run_state.busy_flag) return;
      statuses.emplace_back(text);
      if (!started) {
        started = true;
        if (on_busy) on_busy();
      }
    });
    frame->Client().Command(id);
    // The command posts its run; this runs once the run has returned.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    frame->Client().Host().SetTextObserver(nullptr);
    ASSERT_TRUE(started);
    ASSERT_EQ(run_state.busy_flag, 0);
  }
  // Runs the loop until `ticks` idle ticks have passed (each shows the clock).
  void IdleTicks(int ticks) {
    int seen = 0;
    QEventLoop loop;
    frame->Client().Host().SetTextObserver([&](int item, std::string_view) {
      if (item == kClockId && !run_state.busy_flag && ++seen >= ticks) loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    frame->Client().Host().SetTextObserver(nullptr);
    EXPECT_GE(seen, ticks);
  }
  bool SawStatus(const std::string& prefix) const {
    return std::any_of(statuses.begin(), statuses.end(),
                       [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }
  std::string Log() const {
    std::ifstream in(backup + "/morvek.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The kinds and outcomes of the runs in the history, in order.
  std::vector<std::string> Records() const {
    std::ifstream in(backup + "/morvek-history.jsonl", std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      morvek::report::RunRecord r;
      if (!morvek::report::ParseRecord(line, &r)) return {"damaged: " + line};
      out.push_back(std::string(morvek::report::KindName(r.kind)) + " " +
                    std::string(morvek::report::OutcomeName(r.outcome)));
    }
    return out;
  }
  int Backups() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(backup))
      if (e.path().extension() == ".qrz") ++n;
    return n;
  }

  RealRuns real_runs;
  SimDir dir;
  std::string backup;
  std::unique_ptr<Frame> frame;
  std::vector<std::string> statuses, boxes;
};

TEST_F(WindowE2eTest, SystemEventBackupAndRestoreFromTheMenu) {
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    Open();
    RunCommand(CM_RUN_SYSEVENT);
    EXPECT_TRUE(SawStatus("purging BBS log")) << testing::PrintToString(statuses);
    EXPECT_NE(Log().find("END Log File for"), std::string::npos) << Log();
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);

    RunCommand(CM_RUN_BACKUP);
    EXPECT_TRUE(SawStatus("compressing ")) << testing::PrintToString(statuses);
    EXPECT_GE(Backups(), 3);
    // The idle text comes back at the next tick.
    QEventLoop idle;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (Status() == "just waiting around...") idle.quit();
    });
    poll.start(5);
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(Status(), "just waiting around...");
  }
  // With the server down the restore expands the backups.
  RunCommand(CM_RUN_RESTORE);
  EXPECT_TRUE(SawStatus("decompressing ")) << testing::PrintToString(statuses);
  EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
  EXPECT_FALSE(frame->Destroyed());
  // Each Run Now item left its record.
  EXPECT_EQ(Records(), (std::vector<std::string>{"run completed", "backup completed",
                                                  "restore completed"}));
}

// A Run Now > System Event the safety brake held says why in a box and offers the way
// through: No leaves the purges held; Yes runs them at once with the brake released, and
// that run becomes the reference.
TEST_F(WindowE2eTest, AHeldRunOffersToReleaseTheBrake) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  const std::string old_reference = ReferenceText(ServerTime(platform::Now() - 60 * 86400));
  std::ofstream(backup + "/morvek.state", std::ios::binary) << old_reference;
  auto purges = [&] {
    const std::vector<std::string> lines = dir.JournalLines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("[purgelog(") != std::string::npos; });
  };
  Open();
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "Yes" : "No");
    boxes.clear();
    ui::SetNextAnswer(release ? ui::BoxAnswer::kYes : ui::BoxAnswer::kNo);
    RunCommand(CM_RUN_SYSEVENT);
    // The released run is posted from the loop: wait for its record (at most 60 s).
    const size_t records = release ? 3 : 1;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (Records().size() >= records && run_state.busy_flag == 0) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(boxes.size(), size_t(1)) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("Safety Brake: The safety brake held tonight's purges: the clock "
                             "reads ",
                             0),
              0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find("release the brake and run the purges now?"), std::string::npos);
    // The status line keeps how the night ended: held, or the released run's end.
    IdleTicks(3);
    const std::string kept =
        release ? "system event done: " : "system event held by the safety brake: ";
    EXPECT_EQ(Status().rfind(kept, 0), 0u) << Status();
  }
  EXPECT_EQ(Records(), (std::vector<std::string>{"run held", "run held", "run completed"}));
  EXPECT_EQ(purges(), 1);
  std::ifstream state(backup + "/morvek.state", std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(state), {}), old_reference);
  EXPECT_NE(Log().find("  Safety brake released for this run."), std::string::npos);
}

// The status line keeps how the night ended, through the idle ticks, until the next run
// starts; so does a night whose server could not be reached.
TEST_F(WindowE2eTest, TheStatusLineKeepsTheNightsEndUntilTheNextRun) {
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAllMssg, "Yes"));
  ASSERT_TRUE(WriteSetting(section::EVENTS, key::PurgAllMssgAge, "1"));
  {
    SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
    ASSERT_TRUE(sim.ready());
    Open();
    RunCommand(CM_RUN_SYSEVENT);
    IdleTicks(3);
    EXPECT_TRUE(
        std::regex_match(Status(), std::regex("system event done: [0-9,]+ messages, [0-9,]+ subjects purged")))
        << Status();
    RunCommand(CM_RUN_BACKUP);
    IdleTicks(2);
    EXPECT_EQ(Status(), "just waiting around...");
  }
  boxes.clear();
  frame->Client().Command(CM_RUN_SYSEVENT);  // its box is answered OK
  IdleTicks(3);
  EXPECT_EQ(boxes, std::vector<std::string>{"System Error: Unable to contact The Quarn"});
  EXPECT_EQ(Status(), "system event stopped: the server could not be reached");
}

TEST_F(WindowE2eTest, HaltDuringASlowRunStopsItAndTheNextCommandWorks) {
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal(), "--delay-ms", "300"});
  ASSERT_TRUE(sim.ready());
  Open();
  RunCommand(CM_RUN_SYSEVENT, [this] {
    ui::SetNextAnswer(ui::BoxAnswer::kYes);
    frame->Client().Command(CM_HALT);
  });
  ASSERT_EQ(boxes.size(), size_t(1));
  EXPECT_EQ(boxes[0].rfind("Task Termination Request: Lord Morvek is working right now.", 0), 0u);
  EXPECT_EQ(Log().find("END Log File for"), std::string::npos) << Log();  // halted
  EXPECT_EQ(run_state.halt_flag, 0);
  EXPECT_FALSE(frame->Destroyed());
  RunCommand(CM_RUN_BACKUP);
  EXPECT_GE(Backups(), 3);
}

TEST_F(WindowE2eTest, ASecondStartOfTheProgramCentresTheFirstAndEnds) {
  std::string runtime = dir.root() + "/run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ui::SingleInstance instance(
      ui::SingleInstance::KeyFor("morvek", QString::fromStdString(dir.root() + "/win")));
  ASSERT_EQ(instance.Acquire("centre", nullptr), ui::SingleInstance::Result::kFirst);
  frame = CreateMainWindow(&instance);
  ui::MoveWindow(frame.get(), 3, 4, 300, 200);

  ChildProcess second({MORVEK}, 2);
  ASSERT_TRUE(second.started());
  int st = second.Finish();  // it hands over its message and ends at once
  ASSERT_TRUE(WIFEXITED(st)) << second.output();
  EXPECT_EQ(WEXITSTATUS(st), 0) << second.output();

  QSize screen = ui::ScreenSize(frame.get());
  ui::WinRect centred = CentredRect(screen.width(), screen.height());
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ui::GetWindowRect(frame.get()) == centred) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(ui::GetWindowRect(frame.get()) == centred);
  EXPECT_TRUE(frame->isVisible());
  ::unsetenv("XDG_RUNTIME_DIR");
}

// The windowed program as a child process, started once it catches SIGTERM (bit 15 of
// SigCgt in its status); its end waited for with a bound.
class WindowedChild {
 public:
  explicit WindowedChild(const std::string& runtime) {
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    child_ = std::make_unique<ChildProcess>(std::vector<std::string>{MORVEK}, 2);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  bool CatchesSigterm() const {
    std::ifstream in("/proc/" + std::to_string(pid()) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
  }
  // Lets the Qt loop of the test run until the child catches SIGTERM (at most 20 s).
  bool WaitUntilItCatchesSigterm() {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (CatchesSigterm()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return CatchesSigterm();
  }
  // Its exit status once it ended by itself within ms; -1 when it did not.
  int ExitWithin(int ms) { return child_->ExitWithin(ms); }
  pid_t pid() const { return child_->pid(); }

 private:
  std::unique_ptr<ChildProcess> child_;
};

// The windowed program ends on SIGTERM the way Exit ends it while idle: the window's
// position is saved and the program exits with 0.
TEST_F(WindowE2eTest, SigtermWhileIdleClosesTheWindowTheNormalWay) {
  WindowedChild child(dir.root() + "/run");
  ASSERT_GT(child.pid(), 0);
  ASSERT_TRUE(child.WaitUntilItCatchesSigterm()) << "morvek never came to catch SIGTERM";
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  EXPECT_EQ(child.ExitWithin(kChildWaitMs), 0);
  EXPECT_NE(ReadSetting(section::POSITION, key::LastPos, "", 20), "");
  EXPECT_EQ(ReadSetting(section::POSITION, key::WasMinimized, "", 4), "No");
}

// The start-up reminder box (a data directory that does not exist) ends on SIGTERM too,
// and the program with it.
TEST_F(WindowE2eTest, SigtermEndsTheStartUpBox) {
  ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, dir.root() + "/no-such-dir"));
  WindowedChild child(dir.root() + "/run");
  ASSERT_GT(child.pid(), 0);
  ASSERT_TRUE(child.WaitUntilItCatchesSigterm());
  ::usleep(500000);  // the box is open by now
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  int status = child.ExitWithin(kChildWaitMs);
  ASSERT_NE(status, -1) << "the start-up box held the program";
  EXPECT_EQ(status, 0);
}

// The windowed program under a locale with a decimal comma (the toolkit takes the C
// library's number locale from the environment) writes its page and metrics with points:
// chart coordinates and samples a browser and a metrics scraper can read.
TEST_F(WindowE2eTest, ThePageAndMetricsOfAWindowedRunUnderACommaLocaleUsePoints) {
  morvek_test::CommaLocale comma(dir.root() + "/locale");
  if (!comma.ok()) GTEST_SKIP() << comma.why();
  const std::string metrics = dir.root() + "/morvek.prom";
  ASSERT_TRUE(WriteSetting(section::REPORT, key::MetricsFile, metrics));
  const std::string runtime = dir.root() + "/run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  std::vector<std::string> env = comma.Environment();
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  SimProcess sim({"--data", dir.data(), "--journal", dir.journal()});
  ASSERT_TRUE(sim.ready());
  // Two runs, so that the charts have more than one point.
  for (const char* night : {kBeforeTwo, kAtThree}) {
    std::vector<std::string> night_env = env;
    night_env.push_back(std::string("MORVEK_FAKE_TIME=") + night);
    ChildProcess run({MORVEK, "-E"}, 2, {night_env});
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.ExitWithin(60000), 0) << run.output() << run.unread();
  }

  const std::string page = morvek_test::ReadFile(backup + "/morvek-report.html");
  ASSERT_NE(page.find("<svg"), std::string::npos) << page;
  // The charts' coordinates: numbers with a point, none with a comma ("58,0").
  EXPECT_TRUE(std::regex_search(page, std::regex("=\"-?[0-9]+\\.[0-9]\""))) << page;
  EXPECT_FALSE(std::regex_search(page, std::regex("=\"-?[0-9]+,[0-9]+\""))) << page;

  // The history's JSON reads back (a decimal comma would make it damaged).
  EXPECT_EQ(Records(), (std::vector<std::string>{"run once completed", "run once completed"}));

  const std::string text = morvek_test::ReadFile(metrics);
  ASSERT_NE(text.find("morvek_run_duration_seconds"), std::string::npos) << text;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    EXPECT_TRUE(std::regex_match(
        line, std::regex("[a-z_]+(\\{[^}]*\\})? -?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?")))
        << line;
  }
}

// Whether pid is alive and not yet a zombie waiting to be reaped.
bool StillRunning(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// A windowed start beside a headless Morvek (here the test, holding the instance lock of
// the Windows directory) says so on standard error, then shows its stop box and stays
// until it is answered; SIGTERM answers it, and the start ends with 5.
TEST_F(WindowE2eTest, AWindowBesideAHeadlessMorvekShowsABoxAndEndsWithFive) {
  std::string runtime = dir.root() + "/run";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  platform::InstanceLock headless;
  ASSERT_EQ(headless.Acquire(platform::WindowsDirectory(), runtime + "/morvek"),
            platform::InstanceLock::Result::kAcquired)
      << headless.error();
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  MorvekProcess child({});
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_GT(child.pid(), 0);
  ASSERT_TRUE(child.WaitForLines("(process " + std::to_string(::getpid()) + ")", 1))
      << child.Output();
  ::usleep(500000);
  ASSERT_TRUE(StillRunning(child.pid())) << "it ended without its box";
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  for (int waited = 0; waited < 10000 && StillRunning(child.pid()); waited += 10) ::usleep(10000);
  ASSERT_FALSE(StillRunning(child.pid())) << "the box held the program";
  EXPECT_EQ(child.Wait(), 5);
}

}  // namespace
}  // namespace morvek

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("TZ", "UTC", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
