// The Special menu's animations: the direction table, the fall on the window, its ends
// (right-button press, the scheduler's rescue and the resumed fall after the run), the
// quest's path and its end, and one animation at a time. Time is a fake clock: the test
// moves it and lets the animator look (Animator::Poll), so nothing waits for real steps.
#include <QPointer>
#include <QWindow>
#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "morvek/host/run_control.h"
#include "morvek/resources/resource_ids.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/animator.h"
#include "morvek/shell/desktop_windows.h"
#include "morvek/shell/fall.h"
#include "morvek/shell/fall_table.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/shell/quest.h"
#include "morvek/shell/quest_path.h"
#include "morvek/service/scheduler.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "platform/clock.h"
#include "tests/support/fake_runs.h"
#include "tests/gui/window_test_support.h"
#include "ui/message_box.h"
#include "ui/window_rect.h"

using namespace morvek;

namespace {

using window_test::kMorning;
constexpr DesktopWindow kServer = 77;

int FallCommand(int direction) { return CM_FALL_TOP + direction - 1; }

// Records what the quest does to the server's window.
class FakeDesktop : public DesktopWindows {
 public:
  struct Call {
    std::string what;
    int x = 0, y = 0, width = 0, height = 0;
  };
  bool server_running = true;
  std::vector<Call> calls;

  DesktopWindow Find(std::string_view title) override {
    return server_running && title == "Quarn 0.95.02" ? kServer : 0;
  }
  void Move(DesktopWindow w, int x, int y, int width, int height) override {
    if (w == kServer) calls.push_back({"move", x, y, width, height});
  }
  void Minimize(DesktopWindow w) override {
    if (w == kServer) calls.push_back({"minimize"});
  }
  void ArrangeIcons() override { calls.push_back({"arrange"}); }
};

class AnimationTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<platform::FakeClock> clock_;
  std::unique_ptr<Frame> frame_;
  FakeDesktop desktop_;

  std::string LastPos() { return ReadSetting(section::POSITION, key::LastPos, "<none>", 255); }
  std::string Status() { return frame_->Client().GetItemText(kStatusId); }
  Animator& Anim() { return Animator::Of(frame_->Client()); }
  FallAnimation* Falling() { return dynamic_cast<FallAnimation*>(Anim().Current()); }
  QuestAnimation* Questing() { return dynamic_cast<QuestAnimation*>(Anim().Current()); }
  QRect Client() { return frame_->Client().geometry(); }

  // The frame at this outer rectangle, shown.
  Frame& Open(int x, int y, int width, int height) {
    frame_ = CreateMainWindow(nullptr);
    ui::MoveWindow(frame_.get(), x, y, width, height);
    [&] { QTRY_COMPARE(ui::GetWindowRect(frame_.get()), (ui::WinRect{x, y, x + width, y + height})); }();
    return *frame_;
  }
  // n periods of period_ms and a little more, with the animator looking after each.
  void Steps(int n, int period_ms) {
    for (int i = 0; i < n; ++i) {
      clock_->AdvanceMs(period_ms + 1);
      Anim().Poll();
    }
  }
  // The client's normal place: the whole area below the menu.
  QRect NormalClient() {
    int top = frame_->menuWidget()->geometry().bottom() + 1;
    return QRect(0, top, frame_->width(), frame_->height() - top);
  }

 private slots:
  void init() {
    run_state.Reset();
    ResetScheduler();
    fake::Reset();
    ui::ResetBoxScript();
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("WINDIR", dir_->path().toLocal8Bit());
    clock_ = std::make_unique<platform::FakeClock>(kMorning);
    platform::SetClock(clock_.get());
    QDir(dir_->path()).mkdir("data");
    QFile(dir_->path() + "/data/system.qrd").open(QIODevice::WriteOnly);
    WriteSetting(section::SYSTEM, key::QRDDir, (dir_->path() + "/data").toStdString());
    desktop_ = FakeDesktop();
    SetDesktop(&desktop_);
  }
  void cleanup() {
    frame_.reset();
    SetDesktop(nullptr);
    platform::SetClock(nullptr);
  }

  // Offsets and size after n steps on a W x H frame (45 already taken off).
  void directionTable_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("ox");
    QTest::addColumn<int>("oy");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // 300 x 155: steps of 6 and 3.
    QTest::newRow("top, first step") << 1 << 300 << 155 << 1 << 0 << 3 << 300 << 155;
    QTest::newRow("top, last before the wrap") << 1 << 300 << 155 << 51 << 0 << 153 << 300 << 155;
    QTest::newRow("top, wraps past 155") << 1 << 300 << 155 << 52 << 0 << 0 << 300 << 155;
    QTest::newRow("bottom starts at the bottom") << 2 << 300 << 155 << 1 << 0 << 155 << 300 << 155;
    QTest::newRow("bottom, last before the wrap") << 2 << 300 << 155 << 52 << 0 << 2 << 300 << 155;
    QTest::newRow("bottom, wraps below 3") << 2 << 300 << 155 << 53 << 0 << 155 << 300 << 155;
    QTest::newRow("right starts at the right") << 3 << 300 << 155 << 1 << 300 << 0 << 300 << 155;
    QTest::newRow("right reaches 0") << 3 << 300 << 155 << 51 << 0 << 0 << 300 << 155;
    QTest::newRow("right wraps below 6") << 3 << 300 << 155 << 52 << 300 << 0 << 300 << 155;
    QTest::newRow("left reaches W") << 4 << 300 << 155 << 50 << 300 << 0 << 300 << 155;
    QTest::newRow("left wraps past W") << 4 << 300 << 155 << 51 << 0 << 0 << 300 << 155;
    // 149 x 155: steps of 2 and 3, so y leaves the frame at step 52 and x at step 75.
    QTest::newRow("top right, before y leaves") << 5 << 149 << 155 << 51 << -102 << 153 << 149 << 155;
    QTest::newRow("top right wraps when y alone left") << 5 << 149 << 155 << 52 << 0 << 0 << 149 << 155;
    QTest::newRow("top left, before y leaves") << 6 << 149 << 155 << 51 << 102 << 153 << 149 << 155;
    QTest::newRow("top left wraps when y alone left") << 6 << 149 << 155 << 52 << 0 << 0 << 149 << 155;
    QTest::newRow("bottom right, y gone, x not") << 7 << 149 << 155 << 74 << -148 << -222 << 149 << 155;
    QTest::newRow("bottom right wraps when both left") << 7 << 149 << 155 << 75 << 0 << 0 << 149 << 155;
    QTest::newRow("bottom left, y gone, x not") << 8 << 149 << 155 << 74 << 148 << -222 << 149 << 155;
    QTest::newRow("bottom left wraps when both left") << 8 << 149 << 155 << 75 << 0 << 0 << 149 << 155;
    // Into Centre: half of 149 is 74 (x would wrap at step 38), half of 155 is 77 (y at 26).
    QTest::newRow("into centre shrinks") << 9 << 149 << 155 << 1 << 2 << 3 << 145 << 149;
    QTest::newRow("into centre, smallest") << 9 << 149 << 155 << 25 << 50 << 75 << 49 << 5;
    QTest::newRow("into centre, y wraps and x with it") << 9 << 149 << 155 << 26 << 0 << 0 << 149 << 155;
    QTest::newRow("into centre, x first") << 9 << 155 << 149 << 26 << 0 << 0 << 155 << 149;
    // Out of Centre, 300 x 155: half 150 and 77.
    QTest::newRow("out of centre, first step larger") << 10 << 300 << 155 << 1 << -6 << -3 << 312 << 160;
    QTest::newRow("out of centre collapses") << 10 << 300 << 155 << 2 << 150 << 77 << 0 << 0;
    QTest::newRow("out of centre grows") << 10 << 300 << 155 << 3 << 144 << 74 << 12 << 6;
    QTest::newRow("out of centre, full again") << 10 << 300 << 155 << 27 << 0 << 2 << 300 << 150;
    QTest::newRow("out of centre, collapses again") << 10 << 300 << 155 << 29 << 150 << 77 << 0 << 0;
  }
  void directionTable() {
    QFETCH(int, direction);
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, steps);
    FallOffsets o;
    FallSize size;
    for (int i = 0; i < steps; ++i)
      size = FallStep(direction, static_cast<int16_t>(W), static_cast<int16_t>(H), o);
    QTEST(int(o.ox), "ox");
    QTEST(int(o.oy), "oy");
    QTEST(int(size.width), "width");
    QTEST(int(size.height), "height");
  }

  void fallFromTopMovesTheClientEvery100ms() {
    Frame& frame = Open(100, 100, 300, 200);  // H = 155: 3 pixels a step
    frame.Client().Command(CM_FALL_TOP);
    QCOMPARE(LastPos(), std::string("100,100,400,300"));
    QCOMPARE(run_state.fooling_flag, int16_t(1));
    QCOMPARE(run_state.fall_direction, int16_t(1));
    QRect normal = NormalClient();
    QCOMPARE(Client(), normal);
    clock_->AdvanceMs(100);  // not yet more than 100 ms
    Anim().Poll();
    QCOMPARE(Client(), normal);
    clock_->AdvanceMs(1);
    Anim().Poll();
    QCOMPARE(Client(), QRect(normal.x(), normal.y() + 3, 300, 155));
    Steps(50, 100);
    QCOMPARE(Client().topLeft(), normal.topLeft() + QPoint(0, 153));
    Steps(1, 100);
    QCOMPARE(Client().topLeft(), normal.topLeft());
    frame.Client().Tick();
    QCOMPARE(Status(), std::string("just fooling around!"));
    // The timer steps it without the test's help, too.
    platform::SetClock(nullptr);
    QTRY_VERIFY(Client().top() > normal.top());
  }

  void rightButtonPressPutsTheWindowBackOnePixelTaller() {
    Frame& frame = Open(120, 80, 400, 260);
    frame.Client().Command(FallCommand(9));
    Steps(5, 100);
    QVERIFY(Client().width() < 400);
    // A second fall takes over without saving the moved window's place.
    ui::MoveWindow(&frame, 10, 10, 400, 260);
    QTRY_COMPARE(ui::GetWindowRect(&frame).left, 10);
    frame.Client().Command(FallCommand(8));
    QCOMPARE(LastPos(), std::string("120,80,520,340"));
    QCOMPARE(run_state.fall_direction, int16_t(8));
    Steps(3, 100);
    QCOMPARE(Falling()->Direction(), 8);
    QVERIFY(Client().topLeft() != Falling()->Origin());

    QTest::mousePress(frame.menuWidget(), Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(Anim().Running(), AnimationKind::kNone);
    QCOMPARE(run_state.fooling_flag, int16_t(0));
    QCOMPARE(run_state.fall_direction, int16_t(0));
    QTRY_COMPARE(ui::GetWindowRect(&frame), (ui::WinRect{120, 80, 520, 341}));
    QTRY_COMPARE(Client(), NormalClient());
    // A left press or a later right press does nothing more.
    QTest::mousePress(&frame.Client(), Qt::RightButton);
    QCOMPARE(ui::GetWindowRect(&frame), (ui::WinRect{120, 80, 520, 341}));
  }

  void rescueDuringAFallAndTheFallAfterTheRun() {
    WriteSetting(section::SCHEDULER, key::Time, "10:01");
    Frame& frame = Open(200, 150, 380, 250);
    frame.Client().Command(FallCommand(2));
    Steps(4, 100);
    QRect displaced = Client();
    QVERIFY(displaced.topLeft() != Falling()->Origin());

    clock_->Advance(60);
    frame.Client().Tick();
    QCOMPARE(Status(), std::string("coming to the rescue!"));
    QCOMPARE(run_state.fooling_flag, int16_t(0));
    // Half-way through the two-second pump: still where the fall left it, nothing started.
    bool checked = false;
    QTimer::singleShot(1000, this, [&] {
      checked = true;
      QCOMPARE(Client(), displaced);
      QCOMPARE(fake::TheRuns().started, 0);
      QVERIFY(Anim().Stopped());
    });
    QRect client_in_run;
    ui::WinRect frame_in_run;
    fake::TheRuns().on_step = [&](Host&, const std::string&, int step) {
      if (step != 0) return;
      client_in_run = Client();
      frame_in_run = ui::GetWindowRect(&frame);
    };
    QTRY_COMPARE_WITH_TIMEOUT(fake::TheRuns().completed, 1, 10000);
    QVERIFY(checked);
    // The window was put back before the run worked.
    QCOMPARE(frame_in_run, (ui::WinRect{200, 150, 580, 401}));
    QCOMPARE(client_in_run, NormalClient());
    // The run's end started the same fall again, and LastPos stayed as it was.
    QCOMPARE(run_state.fooling_flag, int16_t(1));
    QCOMPARE(run_state.fall_direction, int16_t(2));
    QCOMPARE(Anim().Running(), AnimationKind::kFall);
    QCOMPARE(Falling()->Direction(), 2);
    QCOMPARE(LastPos(), std::string("200,150,580,400"));
    Steps(1, 100);
    // From the bottom of the frame as put back: 251 - 45.
    QCOMPARE(Client().top(), Falling()->Origin().y() + 206);
  }

  void questStep_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("tx");
    QTest::addColumn<int>("ty");
    QTest::addColumn<int>("nx");
    QTest::addColumn<int>("ny");
    QTest::newRow("wider gap in x") << 56 << 56 << 200 << 100 << 58 << 57;
    QTest::newRow("wider gap in y, both decrease") << 300 << 300 << 200 << 100 << 299 << 298;
    QTest::newRow("equal gaps: y takes 2") << 100 << 100 << 160 << 160 << 101 << 102;
    QTest::newRow("on the target's column x increases") << 200 << 100 << 200 << 300 << 201 << 102;
  }
  void questStep() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, tx);
    QFETCH(int, ty);
    QuestState s;
    s.icon = {int16_t(x), int16_t(y)};
    s.target = {int16_t(tx), int16_t(ty)};
    s.distance = 100;
    QVERIFY(!QuestStep(s, 800, 600));
    QTEST(int(s.icon.x), "nx");
    QTEST(int(s.icon.y), "ny");
    QCOMPARE(s.distance, QuestDistance({int16_t(x), int16_t(y)}, {int16_t(tx), int16_t(ty)}));
  }

  void questWandersAndEndsCentredAndMinimized_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("server running") << true;
    QTest::newRow("no server window") << false;
  }
  void questWandersAndEndsCentredAndMinimized() {
    QFETCH(bool, server);
    desktop_.server_running = server;
    Frame& frame = Open(100, 100, 377, 246);
    QSize screen = ui::ScreenSize(&frame);
    frame.Client().Command(CM_QUEST_QUARN);
    QCOMPARE(run_state.fooling_flag, int16_t(1));
    QTRY_VERIFY(frame.isMinimized());
    QuestAnimation* quest = Questing();
    QVERIFY(quest);
    const QWidget& icon = quest->Icon();
    QVERIFY(icon.isVisible());
    QCOMPARE(icon.geometry(), QRect(40, 40, 32, 32));
    QCOMPARE(desktop_.calls.size(), size_t(server ? 1 : 0));

    int targets = 0;
    for (int i = 0; i < 3000; ++i) {
      QuestPoint before = quest->State().icon;
      size_t moves = desktop_.calls.size();
      Steps(1, 40);
      QuestPoint after = quest->State().icon;
      int dx = std::abs(after.x - before.x), dy = std::abs(after.y - before.y);
      QVERIFY((dx == 2 && dy == 1) || (dx == 1 && dy == 2));
      QCOMPARE(icon.pos(), QPoint(after.x - 16, after.y - 16));
      if (desktop_.calls.size() > moves) {
        const FakeDesktop::Call& c = desktop_.calls.back();
        QCOMPARE(c.what, std::string("move"));
        QVERIFY(c.x >= 100 && c.y >= 100);
        QVERIFY(c.x < screen.width() - 42 && c.y < screen.height() - 42);
        QCOMPARE(c.width, 0);
        QCOMPARE(c.height, 0);
        QVERIFY(QuestDistance(before, {int16_t(c.x), int16_t(c.y)}) >= 52);
        QCOMPARE(quest->State().target, (QuestPoint{int16_t(c.x + 16), int16_t(c.y + 16)}));
        ++targets;
      }
    }
    if (server) QVERIFY2(targets >= 3, qPrintable(QString::number(targets)));
    // The program's window stays minimized while its icon wanders.
    QVERIFY(frame.isMinimized());

    desktop_.calls.clear();
    run_state.fall_direction = 4;  // an interrupted fall waiting for the run's end is forgotten too
    // Through the window system's path, as a real click comes: the icon window goes
    // while Qt is still delivering the press to it.
    QPointer<const QWidget> icon_alive(&icon);
    QVERIFY(icon.windowHandle());
    QTest::mousePress(icon.windowHandle(), Qt::RightButton, {}, QPoint(16, 16));
    QCOMPARE(Anim().Running(), AnimationKind::kNone);
    QTRY_VERIFY(icon_alive.isNull());  // deleted later, and the program runs on
    QCOMPARE(run_state.fooling_flag, int16_t(0));
    QCOMPARE(run_state.fall_direction, int16_t(0));
    QTRY_VERIFY(frame.isMinimized());
    ui::WinRect centred = CentredRect(screen.width(), screen.height());
    QTRY_COMPARE(ui::GetWindowRect(&frame), centred);
    int sh = screen.height();
    if (server) {
      QCOMPARE(desktop_.calls.size(), size_t(3));
      QCOMPARE(desktop_.calls[0].what, std::string("move"));
      QCOMPARE(QRect(desktop_.calls[0].x, desktop_.calls[0].y, desktop_.calls[0].width,
                     desktop_.calls[0].height),
               QRect(15, sh - 75, 60, sh - 10));
      QCOMPARE(desktop_.calls[1].what, std::string("minimize"));
    }
    QCOMPARE(desktop_.calls.back().what, std::string("arrange"));
  }

  void oneAnimationMovesTheWindowAtATime() {
    Frame& frame = Open(60, 70, 377, 246);
    frame.Client().Command(CM_QUEST_QUARN);
    Steps(10, 40);
    const QWidget* icon = Anim().Current()->OwnWindow();
    QVERIFY(icon && icon->isVisible());
    // A fall takes over: the icon goes, the frame is back in its normal state, LastPos is
    // not saved since an animation was running.
    frame.Client().Command(FallCommand(4));
    QCOMPARE(Anim().Running(), AnimationKind::kFall);
    QTRY_VERIFY(!frame.isMinimized());
    QCOMPARE(LastPos(), std::string("<none>"));
    Steps(3, 100);
    QCOMPARE(Falling()->Offsets().ox, int16_t(3 * (377 / 50)));
    // And the quest takes over from the fall: the client back in place, the frame minimized.
    frame.Client().Command(CM_QUEST_QUARN);
    QCOMPARE(Anim().Running(), AnimationKind::kQuest);
    QCOMPARE(Client(), NormalClient());
    QTRY_VERIFY(frame.isMinimized());
    QCOMPARE(run_state.fall_direction, int16_t(4));
    // The quest once more only goes on.
    QuestPoint at = Questing()->State().icon;
    frame.Client().Command(CM_QUEST_QUARN);
    QCOMPARE(Questing()->State().icon, at);
    QTest::mousePress(&frame.Client(), Qt::RightButton);
    QCOMPARE(Anim().Running(), AnimationKind::kNone);
    QCOMPARE(run_state.fooling_flag, int16_t(0));
  }
};

}  // namespace

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
