// Opens the main window (with the fake runs) on the current display, lets it tick, and
// saves a picture of the whole screen: window_screenshot OUT.png [MENU | status TEXT].
// With MENU the Special menu is opened first; with status TEXT the status line shows TEXT
// (a run's texts, as a busy program keeps them). For looking at the layout by eye under
// Xvfb.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "morvek/host/run_control.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/shell/tmorvek.h"
#include "tests/support/fake_runs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fake::Reset();
  if (argc < 2) {
    std::fputs("usage: window_screenshot OUT.png [MENU | status TEXT]\n", stderr);
    return 2;
  }
  QString out = QString::fromLocal8Bit(argv[1]);
  const bool status = argc > 3 && std::string_view(argv[2]) == "status";
  const bool menu = argc > 2 && !status;
  std::unique_ptr<morvek::Frame> frame = morvek::CreateMainWindow(nullptr);
  if (status) {
    morvek::run_state.busy_flag = 1;  // the tick leaves a busy program's status alone
    frame->Client().Host().ShowStatus(argv[3]);
  }
  if (menu) {
    QTimer::singleShot(1200, [&frame] {
      QAction* special = frame->menuBar()->actions().at(3);
      frame->menuBar()->setActiveAction(special);
    });
  }
  QTimer::singleShot(2500, [&] {
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    bool ok = shot.save(out);
    std::fprintf(stderr, "window at %d,%d %dx%d; saved %s: %s\n", frame->x(), frame->y(),
                 frame->width(), frame->height(), argv[1], ok ? "yes" : "no");
    app.exit(ok ? 0 : 1);
  });
  return app.exec();
}
