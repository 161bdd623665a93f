/*
 * Hands out one desktop: the one SetDesktop installed, otherwise a real one chosen at first use
 * and kept until the process exits.
 */
#include "morvek/shell/desktop_windows.h"

#include <QGuiApplication>
#include <memory>

#include "morvek/shell/desktop_windows_x11.h"

namespace morvek {

namespace {

class NoDesktop : public DesktopWindows {
 public:
  DesktopWindow Find(std::string_view) override { return 0; }
  void Move(DesktopWindow, int, int, int, int) override {}
  void Minimize(DesktopWindow) override {}
  void ArrangeIcons() override {}
};

DesktopWindows* installed = nullptr;

DesktopWindows& RealDesktop() {
  // Runs once, so the first call must come after the Qt application exists; before that the
  // platform name is not xcb and NoDesktop would stay.
  static std::unique_ptr<DesktopWindows> real = [] () -> std::unique_ptr<DesktopWindows> {
    if (QGuiApplication::platformName() == "xcb") {
      if (auto x11 = OpenX11Desktop(nullptr)) return x11;
    }
    return std::make_unique<NoDesktop>();
  }();
  return *real;
}

}  // namespace

DesktopWindows& TheDesktop() { return installed ? *installed : RealDesktop(); }

void SetDesktop(DesktopWindows* desktop) { installed = desktop; }

}  // namespace morvek
