// Opens the main window (with the fake runs) on the current display, lets it tick, and
// saves a picture of the whole screen: window_screenshot OUT.png [MENU]. With MENU the
// Special menu is opened first. For looking at the layout by eye under Xvfb.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "tests/support/fake_runs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fake::Reset();
  if (argc < 2) {
    std::fputs("usage: window_screenshot OUT.png [MENU]\n", stderr);
    return 2;
  }
  QString out = QString::fromLocal8Bit(argv[1]);
  bool menu = argc > 2;
  std::unique_ptr<morvek::Frame> frame = morvek::CreateMainWindow(nullptr);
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
