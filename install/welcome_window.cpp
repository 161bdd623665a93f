#include "install/welcome_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "install/archive_path.h"
#include "install/directories_dialog.h"
#include "install/install_templates.h"
#include "install/install_texts.h"
#include "ui/icons.h"
#include "ui/message_box.h"

namespace install {

WelcomeWindow::WelcomeWindow(std::function<void()> on_quit)
    : TemplateWidget(kWelcome), on_quit_(std::move(on_quit)) {
  setWindowTitle(QString::fromUtf8(kWelcome.caption.data(),
                                   static_cast<qsizetype>(kWelcome.caption.size())));
  // No sizing: the old window's Size command was greyed.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(ClientSize());
  setWindowIcon(ui::IconByName("INSTALL"));
  move(ui::UnitsToPixelsX(kWelcome.x, Units()), ui::UnitsToPixelsY(kWelcome.y, Units()));
  SetCommandHandler([this](int id) { Command(id); });

  archive_found_ = ArchivePresent();
  if (!archive_found_) Box(kArchiveMissing, kCaptionSystemError, StopIcon::kStop);
}

bool WelcomeWindow::ArchivePresent() const {
  int instdat = OpenArchive();
  if (instdat < 0) return false;
  ::close(instdat);
  return true;
}

void WelcomeWindow::Command(int id) {
  if (busy_) return;
  if (id == kIdAbort) PostQuit();
  else if (id == kIdProceed) Proceed();
}

void WelcomeWindow::Proceed() {
  // Nothing is asked or written while the archive is missing: the box again, the
  // window stays for another Proceed once the file is there, or for Abort.
  archive_found_ = ArchivePresent();
  if (!archive_found_) {
    Box(kArchiveMissing, kCaptionSystemError, StopIcon::kStop);
    return;
  }
  busy_ = true;
  SetLine(kStatusLine, kWaitingDirectories);
  int result = DirectoriesDialog(this).Execute();
  if (result == 1) {
    if (inst_proc(*this)) {
      outcome_ = Outcome::kComplete;
      Box(kComplete, kCaptionComplete, StopIcon::kInformation);
    } else {
      outcome_ = Outcome::kIncomplete;
    }
  } else {
    outcome_ = Outcome::kIncomplete;
    Box(kIncomplete, kCaptionHalted, StopIcon::kStop);
  }
  busy_ = false;
  PostQuit();
}

void WelcomeWindow::PostQuit() {
  if (quit_posted_) return;
  quit_posted_ = true;
  if (on_quit_) on_quit_();
}

void WelcomeWindow::closeEvent(QCloseEvent* e) {
  // Close ends the installer, except while Proceed is at work (its own boxes and dialog
  // are up then, and it ends the program itself when it is done).
  if (busy_) {
    e->ignore();
    return;
  }
  e->accept();
  PostQuit();
}

void WelcomeWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) {
    TemplateWidget::keyPressEvent(e);
    return;
  }
  auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
  if (focused && focused->window() == this) focused->click();
  else Command(kIdProceed);
}

void WelcomeWindow::SetLine(int id, std::string_view text) { SetItemText(id, text); }

void WelcomeWindow::Repaint() { repaint(); }

void WelcomeWindow::WaitCursor() {
  ++cursors_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WelcomeWindow::RestoreCursor() {
  if (cursors_ == 0) return;
  --cursors_;
  QApplication::restoreOverrideCursor();
}

void WelcomeWindow::Box(std::string_view text, std::string_view caption, StopIcon icon) {
  ui::MessageBox(nullptr, text, caption,
                 icon == StopIcon::kStop ? ui::BoxIcon::kStop : ui::BoxIcon::kInformation,
                 ui::BoxButtons::kOk);
}

}  // namespace install
