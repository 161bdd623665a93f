// Program entry of the maintenance program: reads the command line (a usage fault ends
// it with 64 before anything starts), then runs with a window or, with --headless, an
// option that runs without one, or without a display, on the console.
#include <cstdio>
#include <cstdlib>

#include "morvek/host/exit_status.h"
#include "morvek/host/run_control.h"
#include "morvek/service/command_line.h"
#include "morvek/service/headless.h"
#include "morvek/service/real_runs.h"
#ifdef MORVEK_WITH_GUI
#include "morvek/shell/app.h"
#endif

int main(int argc, char** argv) {
  using morvek::ExitCode, morvek::ExitStatus;
  morvek::CommandLine cl;
  if (!morvek::ParseCommandLine(argc, argv, &cl)) return ExitCode(ExitStatus::kUsage);
  if (cl.Has("--help")) {
    morvek::PrintHelp(stdout);
    return 0;
  }
  if (cl.Has("--version")) {
    morvek::PrintVersion(stdout);
    return 0;
  }
  if (cl.Has("-E")) morvek::run_state.run_once = 1;
  static morvek::RealRuns runs;
  morvek::InjectRuns(&runs);

#ifdef MORVEK_WITH_GUI
  bool headless = morvek::Headless(cl);
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  bool has_display = (display && *display) || (wayland && *wayland) || (qpa && *qpa);
  if (!headless && !has_display) {
    std::fputs("morvek: no display; running headless\n", stderr);
    headless = true;
  }
  if (!headless) return morvek::RunWindowed(argc, argv);
#endif
  return morvek::RunHeadless(cl);
}
