#include "install/installer_app.h"

#include <QTimer>
#include <cstdio>

#include "install/install_templates.h"
#include "install/welcome_window.h"

namespace install {

int RunInstaller(QApplication& app) {
  RegisterInstallIcon();
  // exit(), not quit(): quit() first asks every window to close and gives up when one
  // refuses; the welcome window has already decided that the program ends.
  WelcomeWindow window([] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
  window.show();
  app.exec();
  switch (window.outcome()) {
    case Outcome::kComplete:
      return 0;
    case Outcome::kIncomplete:
      std::fputs("morvek-install: installation incomplete\n", stderr);
      return 1;
    case Outcome::kNone:
      break;
  }
  std::fputs("morvek-install: installation aborted\n", stderr);
  return 1;
}

}  // namespace install
