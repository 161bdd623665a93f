// Runs an animation on the current display and saves pictures of the screen while it
// runs: animation_watch PREFIX fall DIRECTION | quest. PREFIX-0.png ... PREFIX-5.png, one
// every 400 ms, then a right-button press ends it and PREFIX-end.png shows the result.
// The quest gets a stand-in server window titled "Quarn 0.95.02". For looking at the
// animations by eye under Xvfb; not a test.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "morvek/resources/resource_ids.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/shell/tmorvek.h"
#include "tests/support/fake_runs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fake::Reset();
  bool quest = argc > 2 && std::strcmp(argv[2], "quest") == 0;
  bool fall = argc > 3 && std::strcmp(argv[2], "fall") == 0;
  if (!quest && !fall) {
    std::fputs("usage: animation_watch PREFIX fall DIRECTION | quest\n", stderr);
    return 2;
  }
  QString prefix = QString::fromLocal8Bit(argv[1]);
  std::unique_ptr<morvek::Frame> frame = morvek::CreateMainWindow(nullptr);
  QLabel server("the server");
  if (quest) {
    server.setWindowTitle("Quarn 0.95.02");
    server.setStyleSheet("background: #c04040; color: white;");
    server.setGeometry(500, 400, 120, 60);
    server.show();
  }
  int command = quest ? morvek::CM_QUEST_QUARN : morvek::CM_FALL_TOP + std::atoi(argv[3]) - 1;
  QTimer::singleShot(1000, [&] { frame->Client().Command(command); });
  auto shoot = [&](const QString& name) {
    QGuiApplication::primaryScreen()->grabWindow(0).save(prefix + "-" + name + ".png");
  };
  for (int i = 0; i < 6; ++i)
    QTimer::singleShot(1400 + 400 * i, [&, i] { shoot(QString::number(i)); });
  QTimer::singleShot(4200, [&] {
    QWidget* target = &frame->Client();
    if (quest) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->width() == 32 && w->height() == 32) target = w;
    }
    QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(target, &press);
  });
  QTimer::singleShot(5000, [&] {
    shoot("end");
    app.exit(0);
  });
  return app.exec();
}
