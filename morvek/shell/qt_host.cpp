/*
 * Carries the program's calls to the Qt window: texts, boxes, waiting, posted work, file viewing
 * and the end of the loop. Boxes are translated into the ui library's enums and the answer back
 * again. Posted work, a viewer's pending answer and the quit request all wait for the event loop,
 * so their callers return first. PostQuit records a status and queues EndLoop, which settles the
 * final one once and leaves the loop if it is marked as running.
 */
#include "morvek/shell/qt_host.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "morvek/shell/animation_commands.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/text_viewer.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "morvek/shell/window_texts.h"
#include "platform/format.h"
#include "ui/message_box.h"

namespace morvek {

namespace {

ui::BoxIcon ToUi(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop: return ui::BoxIcon::kStop;
    case BoxIcon::kQuestion: return ui::BoxIcon::kQuestion;
    case BoxIcon::kInformation: return ui::BoxIcon::kInformation;
    case BoxIcon::kExclamation: return ui::BoxIcon::kExclamation;
    case BoxIcon::kNone: break;
  }
  // Reached for kNone and for a value outside the enum, so the box then simply has no icon.
  return ui::BoxIcon::kNone;
}

ui::BoxButtons ToUi(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::kYesNo: return ui::BoxButtons::kYesNo;
    case BoxButtons::kRetryCancel: return ui::BoxButtons::kRetryCancel;
    case BoxButtons::kOkCancel: return ui::BoxButtons::kOkCancel;
    case BoxButtons::kOk: break;
  }
  return ui::BoxButtons::kOk;
}

BoxAnswer FromUi(ui::BoxAnswer answer) {
  switch (answer) {
    case ui::BoxAnswer::kCancel: return BoxAnswer::kCancel;
    case ui::BoxAnswer::kYes: return BoxAnswer::kYes;
    case ui::BoxAnswer::kNo: return BoxAnswer::kNo;
    case ui::BoxAnswer::kRetry: return BoxAnswer::kRetry;
    case ui::BoxAnswer::kOk: break;
  }
  return BoxAnswer::kOk;
}

// One flag for every QtHost, since a process has one program loop; EndLoop reads it.
bool loop_running = false;

// The desktop handler's answer on its way; a watch that goes with the window before the
// answer came drops it (closing the pipe leaves nothing behind).
class ViewerAnswerWatch : public QSocketNotifier {
 public:
  ViewerAnswerWatch(int fd, QObject* parent) : QSocketNotifier(fd, Read, parent), fd_(fd) {}
  ~ViewerAnswerWatch() override {
    if (fd_ >= 0) ::close(fd_);
  }
  platform::ViewerResult Take() {
    // The notifier must stop watching before the descriptor is handed on. With fd_ at -1 the
    // destructor leaves alone a number that may by then belong to another file.
    setEnabled(false);
    int fd = fd_;
    fd_ = -1;
    return platform::ViewerAnswer(fd);
  }

 private:
  int fd_;
};

}  // namespace

void QtHost::SetLoopRunning(bool running) { loop_running = running; }

QtHost::QtHost(TMorvek& window) : window_(window) {}

void QtHost::SetItemText(int id, std::string_view text) {
  window_.SetItemText(id, text);
  if (text_observer_) text_observer_(id, text);
}

BoxAnswer QtHost::MessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                             BoxButtons buttons) {
  return FromUi(ui::MessageBox(&window_.GetFrame(), text, caption, ToUi(icon), ToUi(buttons)));
}

void QtHost::PumpMessages() {
  // The first call finds no valid timer and pumps at once. The period counts from the end of a
  // pump: after one that took 20 ms, calls in the next 5 ms still return immediately.
  if (last_pump_.isValid() && last_pump_.elapsed() < kPumpPeriodMs) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  last_pump_.start();
}

void QtHost::PumpFor(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // A nested loop keeps the window alive for the whole wait, so handlers can run before this
  // returns.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  last_pump_.start();
}

void QtHost::SetWaitCursor(bool on) {
  // Qt stacks override cursors, so a repeated call must not push or pop a second time.
  if (on == wait_cursor_) return;
  wait_cursor_ = on;
  if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void QtHost::PostQuit(ExitStatus status) {
  // The first status stays, except that a recorded 0 gives way to a later status other than kDone;
  // a recorded failure is not overwritten by kDone.
  if (!quit_status_ || (*quit_status_ == 0 && status != ExitStatus::kDone))
    quit_status_ = ExitCode(status);
  // Queued, so that it ends the program's own loop once control is back in it.
  QTimer::singleShot(0, qApp, [this] { EndLoop(); });
}

void QtHost::DestroyFrame() { window_.GetFrame().Destroy(); }

void QtHost::ShowFrame(int show_command) { window_.GetFrame().ShowWith(show_command); }

void QtHost::RestorePosition() {
  // Qualified because the member of the same name hides the free function.
  morvek::RestorePosition(window_.GetFrame());
  AnimationWindowRestored(window_);
}

void QtHost::Fall(int direction) { StartFall(window_, direction); }

void QtHost::Post(std::function<void()> work) {
  // With the window as context, Qt drops the work if the window is destroyed first.
  QTimer::singleShot(0, &window_, std::move(work));
}

void QtHost::ViewFile(std::string_view path, platform::ViewerFor kind) {
  platform::ViewerLaunch launch = platform::LaunchViewer(path, kind, viewer_wait_ms_);
  if (!launch.pending) {
    ViewerAnswered(path, kind, launch.result);
    return;
  }
  // The window owns the watch, so an answer still pending goes with it. The path is copied into
  // the handler, as the caller's view may be gone by then.
  auto* watch = new ViewerAnswerWatch(launch.answer_fd, &window_);
  QObject::connect(watch, &QSocketNotifier::activated, watch,
                   [this, watch, kind, file = std::string(path)] {
                     platform::ViewerResult result = watch->Take();
                     // The watch is still delivering its own signal here, so it can't be deleted
                     // directly.
                     watch->deleteLater();
                     ViewerAnswered(file, kind, result);
                   });
}

bool QtHost::OfferBrakeRelease(std::string_view why) {
  // A view need not end in a null character, which %s needs.
  const std::string words(why);
  return MessageBox(platform::Format(text::kBrakeHeldBox, words.c_str()), text::kBrakeHeldCaption,
                    BoxIcon::kExclamation, BoxButtons::kYesNo) == BoxAnswer::kYes;
}

bool QtHost::ShowPlainText(std::string_view host_path) {
  return ShowTextFile(&window_.GetFrame(),
                      QString::fromUtf8(host_path.data(), static_cast<qsizetype>(host_path.size())));
}

void QtHost::EndLoop() {
  // Later calls change nothing: the first recorded exit status stands.
  if (exit_status_) return;
  exit_status_ = quit_status_.value_or(0);
  SetWaitCursor(false);
  if (loop_running) QCoreApplication::exit(*exit_status_);
}

}  // namespace morvek
