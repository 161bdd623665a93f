// morvek-install: the installer. It reads morvek.z from the current directory or from
// beside itself.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "install/install_texts.h"
#include "install/installer_app.h"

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
  return install::RunInstaller(app);
}
