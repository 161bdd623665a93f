// The windowed program: TMorvekApp, its main window and its message loop.
#include "morvek/shell/app.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "morvek/host/exit_status.h"
#include "morvek/host/run_control.h"
#include "morvek/report/mail_queue.h"
#include "morvek/report/ping.h"
#include "morvek/resources/resources.h"
#include "morvek/service/instance_guard.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_texts.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/stop_request.h"
#include "ui/message_box.h"
#include "ui/single_instance.h"

namespace morvek {

namespace {

// How long the program's end waits for a report mail still with sendmail; after that the
// sendmail goes on by itself.
constexpr int kMailGraceMs = 10000;

// SIGTERM and SIGINT reach the loop through a socket pair (a handler may only write).
int g_stop_fds[2] = {-1, -1};

void OnStopSignal(int) {
  char c = 1;
  [[maybe_unused]] ssize_t n = ::write(g_stop_fds[1], &c, 1);
  platform::RequestStop();  // a DDE wait, outside the event loop, ends within a second
}

bool InstallStopSignals() {
  platform::PrepareStop();
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_stop_fds) != 0)
    return false;
  platform::HandleStopSignals(OnStopSignal);
  return true;
}

// A stop signal is the sysop's Exit without the question: idle, the window closes the
// normal way (its position saved); busy, the run halts at its next check point and the
// program ends then, as Exit answered Yes does.
//
// A box open at that moment (the start-up reminder, a question) is closed first, as its
// safe answer; a stop before the main window exists is carried out once it does.
bool g_stopped_in_start_up = false;

void OnStop(Frame* frame) {
  char buf[16];
  while (::read(g_stop_fds[0], buf, sizeof buf) > 0) {
  }
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (!modal->close()) break;
  }
  if (frame == nullptr) {
    g_stopped_in_start_up = true;
    return;
  }
  if (frame->Destroyed()) return;
  if (run_state.busy_flag) {
    run_state.halt_flag = 1;
    run_state.exit_flag = 1;
  } else {
    frame->Client().CloseMainWindow();
  }
}

// The desktop user's word that this start ends: the Morvek that holds the lock, by its
// process id when it wrote one.
void ShowAnotherInstance(const platform::InstanceLock& lock) {
  std::string said = lock.holder() > 0
                         ? platform::Format(text::kAlreadyRunning, static_cast<int>(lock.holder()))
                         : std::string(text::kAlreadyRunningUnnamed);
  ui::MessageBox(nullptr, said, text::kAlreadyRunningCaption, ui::BoxIcon::kStop,
                 ui::BoxButtons::kOk);
}

}  // namespace

std::unique_ptr<Frame> CreateMainWindow(ui::SingleInstance* instance) {
  RegisterMorvekIcons();
  // A run's report mail must not hold the window's loop.
  report::SetMailMode(report::MailMode::kBackground);
  auto* client = new TMorvek;
  auto frame = std::make_unique<Frame>(client);
  client->SetupWindow();
  frame->show();
  if (instance) {
    Frame* f = frame.get();
    instance->SetMessageHandler([f](const QByteArray& message) {
      if (message == QByteArray(text::kSecondStart.data(),
                                static_cast<qsizetype>(text::kSecondStart.size())))
        f->Client().SecondStart();
    });
  }
  return frame;
}

TMorvekApp::TMorvekApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(text::kAppName.data(),
                                       static_cast<qsizetype>(text::kAppName.size())));
  setQuitOnLastWindowClosed(false);
}

int TMorvekApp::Run() {
  const bool stop_signals = InstallStopSignals();
  QString settings_dir = QString::fromStdString(platform::WindowsDirectory());
  ui::SingleInstance instance(ui::SingleInstance::KeyFor("morvek", settings_dir));
  QByteArray hello(text::kSecondStart.data(), static_cast<qsizetype>(text::kSecondStart.size()));
  // The notifier comes first: the start-up (its boxes) must end on a stop too.
  std::unique_ptr<Frame> frame;
  std::unique_ptr<QSocketNotifier> stop;
  if (stop_signals) {
    stop = std::make_unique<QSocketNotifier>(g_stop_fds[0], QSocketNotifier::Read);
    QObject::connect(stop.get(), &QSocketNotifier::activated, [&frame] { OnStop(frame.get()); });
  }
  // The lock of every mode first: a running window comes to the centre as before; a
  // headless Morvek on this Windows directory ends this start with a box and status 5.
  platform::InstanceLock lock;
  if (TakeInstanceLock(lock) == platform::InstanceLock::Result::kHeld) {
    if (instance.Notify(hello)) return ExitCode(ExitStatus::kDone);
    ReportAnotherInstance(lock);
    ShowAnotherInstance(lock);
    return ExitCode(ExitStatus::kAlreadyRunning);
  }
  switch (instance.Acquire(hello, nullptr)) {
    case ui::SingleInstance::Result::kRunning:
      // The first instance has come to the centre; this one ends.
      return 0;
    case ui::SingleInstance::Result::kFailed:
      std::fprintf(stderr, text::kSingleInstanceFailed,
                   instance.Error().toLocal8Bit().constData());
      break;
    case ui::SingleInstance::Result::kFirst: break;
  }
  frame = CreateMainWindow(&instance);
  // From inside the loop: a quit before exec() would be lost.
  if (g_stopped_in_start_up) {
    Frame* f = frame.get();
    QTimer::singleShot(0, f, [f] { f->Client().CloseMainWindow(); });
  }
  QtHost::SetLoopRunning(true);
  int status = exec();
  QtHost::SetLoopRunning(false);
  std::optional<int> ended = frame->Client().Host().EndedWith();
  frame.reset();
  report::FinishMail(kMailGraceMs);
  report::FinishPings(report::kPingGraceMs);
  return ended.value_or(status);
}

int RunWindowed(int argc, char** argv) {
  TMorvekApp app(argc, argv);
  return app.Run();
}

}  // namespace morvek
