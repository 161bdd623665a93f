// Program entry of the maintenance program: notes "-E", then runs with a window or,
// with --headless, --backup, --restore, --help or without a display, on the console.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "morvek/host/run_control.h"
#include "morvek/service/headless.h"
#ifdef MORVEK_WITH_GUI
#include "morvek/shell/app.h"
#endif

int main(int argc, char** argv) {
  if (argc > 1 && std::strncmp(argv[1], "-E", 2) == 0) morvek::run_once = 1;

  bool headless = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--headless") == 0 || std::strcmp(argv[i], "--backup") == 0 ||
        std::strcmp(argv[i], "--restore") == 0 || std::strcmp(argv[i], "--help") == 0)
      headless = true;
#ifdef MORVEK_WITH_GUI
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  bool has_display = (display && *display) || (wayland && *wayland) || (qpa && *qpa);
  if (!headless && !has_display) {
    std::fputs("morvek: no display; running headless\n", stderr);
    headless = true;
  }
  if (!headless) return morvek::RunWindowed(argc, argv);
#else
  headless = true;
#endif
  return morvek::RunHeadless(argc, argv);
}
