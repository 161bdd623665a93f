// The installer program as a child of install_windows_test: the real RunInstaller on a
// real QApplication, driven the way a user would through one route (argv[1]):
//   abort    Abort in the welcome window
//   close    the window's close (what the close button and the window manager send)
//   install  Proceed, Install in the directories dialog, OK on every box
// Every box that opens is answered with its first button and written to standard output.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "install/install_templates.h"
#include "install/installer_app.h"
#include "install/welcome_window.h"

namespace {

QAbstractButton* Button(QWidget* parent, int id) {
  return parent->findChild<QAbstractButton*>(QStringLiteral("item%1").arg(id));
}

install::WelcomeWindow* Welcome() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* welcome = dynamic_cast<install::WelcomeWindow*>(w); welcome && welcome->isVisible())
      return welcome;
  return nullptr;
}

// Answers what is modal now: a box with its first button, the directories dialog with
// Install.
void AnswerModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    std::printf("box: %s\n", box->text().toUtf8().constData());
    std::fflush(stdout);
    if (!box->buttons().isEmpty()) box->buttons().front()->click();
  } else if (modal) {
    if (QAbstractButton* install = Button(modal, install::kIdProceed)) install->click();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const char* route = argv[1];
  QApplication app(argc, argv);
  QTimer modal_answers;
  QObject::connect(&modal_answers, &QTimer::timeout, AnswerModal);
  modal_answers.start(20);
  QTimer::singleShot(50, [route] {
    install::WelcomeWindow* w = Welcome();
    if (!w) return;
    if (std::strcmp(route, "abort") == 0) Button(w, install::kIdAbort)->click();
    else if (std::strcmp(route, "close") == 0) w->close();
    else if (std::strcmp(route, "install") == 0) Button(w, install::kIdProceed)->click();
  });
  return install::RunInstaller(app);
}
