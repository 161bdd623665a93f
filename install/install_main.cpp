// morvek-install: the installer. Run from the folder that holds morvek.z.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "install/install_templates.h"
#include "install/install_texts.h"
#include "install/welcome_window.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "morvek-install: %s (no display)\n",
                 std::string(install::kCannotStart).c_str());
    return 1;
  }
  QApplication app(argc, argv);
  install::RegisterInstallIcon();
  install::WelcomeWindow window([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
  window.show();
  app.exec();
  switch (window.outcome()) {
    case install::Outcome::kComplete:
      return 0;
    case install::Outcome::kIncomplete:
      std::fputs("morvek-install: installation incomplete\n", stderr);
      return 1;
    case install::Outcome::kNone:
      break;
  }
  std::fputs("morvek-install: installation aborted\n", stderr);
  return 1;
}
