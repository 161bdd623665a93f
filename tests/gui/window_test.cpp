// The main window: set-up order, where the frame goes, the first tick's show state, the
// menu and the busy rule, Halt!, the close routes, the second start, the clock during a
// run and under a run's box. Runs are fakes that keep the run protocol (fake_runs.h).
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "morvek/host/run_control.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/codec_texts.h"
#include "morvek/dialogs/dialog_texts.h"
#include "morvek/report/mail_queue.h"
#include "morvek/run/run_texts.h"
#include "morvek/service/service_texts.h"
#include "morvek/settings/log_name.h"
#include "morvek/shell/window_texts.h"
#include "morvek/resources/resource_ids.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/service/scheduler.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "tests/support/fake_runs.h"
#include "tests/support/temp_dir.h"
#include "tests/gui/window_test_support.h"
#include "ui/message_box.h"
#include "ui/single_instance.h"
#include "ui/window_rect.h"

using namespace morvek;

namespace {

using window_test::kMorning;

// Caption of the question that both busy close routes ask: the Exit command and the window
// system's close. Halt! uses a different caption, so its test spells that out itself.
char const* const kTermination = "Program Termination Request";

// Drives the real main window against a fake clock, fake runs and a private directory. Qt Test
// calls init and cleanup around each data row, so a row sets up its settings and run_state, calls
// Open, sends commands or ticks to the client, and then reads back settings, boxes_, the fakes'
// counters and run_state. Settings that steer the set-up must be written before Open. Work that a
// command starts from the event loop needs a QTRY check, while what it does at once can be
// compared directly.
class WindowTest : public QObject {
  Q_OBJECT
 private:
  // Holds one row's files. WINDIR points here and the default data directory lies inside it, so
  // paths in expected texts are built with Path and not written out.
  std::unique_ptr<QTemporaryDir> dir_;
  // Installed by raw pointer in init, so it has to stay alive until cleanup has put a null clock
  // back. Replacing it at the next init is then harmless.
  std::unique_ptr<platform::FakeClock> clock_;
  // Owned here and not by the test body, so a window that has reported Destroyed can still be
  // asked for its state until cleanup deletes it.
  std::unique_ptr<Frame> frame_;
  std::vector<ui::BoxRecord> boxes_;
  // A box that nobody answers would hang the test: closed after two seconds, and the
  // test fails.
  QTimer box_guard_;
  // A QPointer turns null when its box is deleted. A later box that happens to get the same
  // address is therefore not mistaken for the one seen at the last look.
  QPointer<QMessageBox> box_seen_;  // the modal box at the guard's last look
  bool unanswered_box_ = false;

  std::string Path(const char* name) { return (dir_->path() + "/" + name).toStdString(); }
  std::string Setting(std::string_view section, std::string_view key) {
    return ReadSetting(section, key, "<none>", 255);
  }
  // Creates the window without a single-instance object; the second-start test calls
  // CreateMainWindow itself to pass one. If a window is still held, it is deleted only after the
  // new one exists, so a test that reopens lets go of the old one first.
  Frame& Open() {
    frame_ = CreateMainWindow(nullptr);
    return *frame_;
  }
  // Reads the text the program keeps for the status item. That is the full text even where the
  // label shows a shortened one with an ellipsis.
  std::string Status() { return frame_->Client().GetItemText(kStatusId); }
  // Works from the size of the screen the window is on, so the expected place fits whatever
  // display the tests run under.
  ui::WinRect Centred() {
    QSize s = ui::ScreenSize(frame_.get());
    return CentredRect(s.width(), s.height());
  }

 private slots:
  // Runs once, before the first test. The guard timer then ticks through the whole program, also
  // inside a box's own event loop, which is what lets it close a box that blocks a test.
  void initTestCase() {
    // A box still up at two looks in a row (2 to 4 s) was left unanswered: a box that a
    // test answers itself may be up at any one look, more so on a loaded machine.
    connect(&box_guard_, &QTimer::timeout, this, [this] {
      // The cast gives null for no modal widget and for one that is not a message box, so the
      // guard leaves other dialogs alone.
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box == box_seen_) {
        unanswered_box_ = true;
        // Rejecting ends the box's event loop, so the blocked test gets control back and cleanup
        // can report the failure. The local pointer is then cleared, so that the next look starts
        // afresh and does not count this box again.
        box->reject();
        box = nullptr;
      }
      box_seen_ = box;
    });
    box_guard_.start(2000);
  }
  // Puts the shared state back to a known start: run_state, the scheduler, the fakes, the box
  // script, WINDIR, the clock and the data directory setting. The window is not opened here,
  // because many tests must change a setting or run_state first.
  void init() {
    unanswered_box_ = false;
    run_state.Reset();
    ResetScheduler();
    fake::Reset();
    ui::ResetBoxScript();
    boxes_.clear();
    // Notes each box the program reports, in order. A test that sets its own observer replaces
    // this one and has to fill boxes_ itself.
    ui::SetBoxObserver([this](const ui::BoxRecord& r) { boxes_.push_back(r); });
    // Assigning the new directory deletes the previous row's directory with its files.
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("WINDIR", dir_->path().toLocal8Bit());
    clock_ = std::make_unique<platform::FakeClock>(kMorning);
    platform::SetClock(clock_.get());
    // A data directory that holds the system database: no reminder box.
    QDir(dir_->path()).mkdir("data");
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // file's presence is enough to keep the reminder box away.
    QFile(dir_->path() + "/data/system.qrd").open(QIODevice::WriteOnly);
    WriteSetting(section::SYSTEM, key::QRDDir, Path("data"));
  }
  void cleanup() {
    QVERIFY(!unanswered_box_);
    ui::ResetBoxScript();
    // The window goes while the fake clock is still installed, since its timer and display read
    // the time from it. Only then is the clock taken out.
    frame_.reset();
    platform::SetClock(nullptr);
    ui::ResetBoxScript();
    // Takes off one override cursor in case a test ended with a busy cursor set, and does nothing
    // when there is none.
    QApplication::restoreOverrideCursor();
  }

  // Looks at the window at the moment the box appears, halfway through set-up, to pin the order:
  // the start of day fills in the event time, then the box comes, then the window moves to its
  // saved place and is shown.
  void setupShowsTheReminderBeforeTheWindowTakesItsPlace() {
    WriteSetting(section::SYSTEM, key::QRDDir, Path("nowhere"));
    WriteSetting(section::SCHEDULER, key::Time, "2:5");
    WriteSetting(section::POSITION, key::LastPos, "300,200,700,500");
    bool visible_at_box = true;
    ui::WinRect rect_at_box;
    std::string event_at_box;
    // Takes the place of the observer from init, so it adds to boxes_ as well as sampling the
    // window.
    ui::SetBoxObserver([&](const ui::BoxRecord& r) {
      boxes_.push_back(r);
      // The box opens inside CreateMainWindow, before frame_ has been assigned, so the window can
      // be reached only as the box's owner.
      auto* frame = static_cast<Frame*>(r.owner);
      visible_at_box = frame->isVisible();
      rect_at_box = ui::GetWindowRect(frame);
      event_at_box = frame->Client().GetItemText(kEventId);
    });
    // Scripted before Open because the box is asked within it; set afterwards, the answer would
    // come too late.
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    Frame& frame = Open();
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].text, std::string("Please remember to fill in the Quarn data directory correctly."));
    QCOMPARE(boxes_[0].caption, Path("nowhere") + "/system.qrd");
    QVERIFY(boxes_[0].icon == ui::BoxIcon::kInformation);
    QVERIFY(!visible_at_box);
    // The saved left edge is 300, so any other value shows that the saved place has not been
    // applied yet.
    QVERIFY(rect_at_box.left != 300);
    QCOMPARE(event_at_box, std::string("2:5"));  // the start of day came first
    QVERIFY(frame.isVisible());
    // LastPos holds edges, not sizes: 300,200,700,500 is a window 400 wide and 300 high. The check
    // is retried because the window system may place the window a little later.
    QTRY_COMPARE(ui::GetWindowRect(&frame), (ui::WinRect{300, 200, 700, 500}));
    QCOMPARE(frame.windowTitle(), QString("Lord Morvek, the Velmoran v.3.3d"));
    QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The first tick formats the event time.
    frame.Client().Tick();
    QCOMPARE(frame.Client().GetItemText(kEventId), std::string("02:05:00"));
    QCOMPARE(frame.Client().GetItemText(kClockId), std::string("10:00:00"));
    QCOMPARE(Status(), std::string("just waiting around..."));
  }

  // Rows with centred set carry zeros for the edges, and the test does not read them. The other
  // rows give the rectangle that the text in last_pos must lead to.
  void placeFromLastPos_data() {
    QTest::addColumn<QString>("last_pos");  // "" for none
    QTest::addColumn<bool>("centred");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("bottom");
    QTest::newRow("no LastPos") << "" << true << 0 << 0 << 0 << 0;
    // Redraw writes exactly this rectangle when nothing has been saved. Set-up reads it as "no
    // saved place" and centres the window.
    QTest::newRow("the marker written by hand") << "40,60,230,172" << true << 0 << 0 << 0 << 0;
    QTest::newRow("saved") << "120,80,520,380" << false << 120 << 80 << 520 << 380;
    // Negative edges are kept as they are; the window is not pulled back onto the screen.
    QTest::newRow("partly off the left and top") << "-50,-20,350,280" << false << -50 << -20
                                                 << 350 << 280;
    QTest::newRow("hex as %i reads it") << "0x20,0x10,432,316" << false << 32 << 16 << 432
                                        << 316;
    // Two numbers do not make a rectangle, so the text is dropped as a whole and the window is
    // centred, with no use made of the 10 and 20.
    QTest::newRow("fewer than four numbers") << "10,20" << true << 0 << 0 << 0 << 0;
  }
  void placeFromLastPos() {
    QFETCH(QString, last_pos);
    QFETCH(bool, centred);
    // For an empty last_pos the key is not written at all, so that row tests a missing key and not
    // an empty value.
    if (!last_pos.isEmpty())
      WriteSetting(section::POSITION, key::LastPos, last_pos.toStdString());
    Frame& frame = Open();
    ui::WinRect expected;
    if (centred) {
      expected = Centred();
      // The expected place comes from the program's own CentredRect, so its size is checked
      // against fixed numbers here. Otherwise a change of size in CentredRect would pass
      // unnoticed.
      QCOMPARE(expected.Width(), 377);
      QCOMPARE(expected.Height(), 246);
    } else {
      QFETCH(int, left);
      QFETCH(int, top);
      QFETCH(int, right);
      QFETCH(int, bottom);
      expected = {left, top, right, bottom};
    }
    QTRY_COMPARE(ui::GetWindowRect(&frame), expected);
    // The data directory from init holds the database file, so set-up has nothing to remind of in
    // any of these rows.
    QCOMPARE(boxes_.size(), size_t(0));
  }

  void exitSavesTheRealRectangle() {
    Frame& frame = Open();
    QTRY_COMPARE(ui::GetWindowRect(&frame), Centred());
    // MoveWindow takes a position and a size, whereas LastPos stores edges: 33 + 400 gives the
    // right edge 433 and 44 + 260 gives the bottom edge 304.
    ui::MoveWindow(&frame, 33, 44, 400, 260);
    frame.Client().Command(CM_EXIT);
    // Destroyed is the program's own mark that the window has ended. The object itself still
    // belongs to frame_, so it may be asked for its state.
    QVERIFY(frame.Destroyed());
    QVERIFY(!frame.isVisible());
    QCOMPARE(frame.Client().Host().EndedWith(), std::optional<int>(0));
    QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("33,44,433,304"));
    QCOMPARE(Setting(section::POSITION, key::WasMinimized), std::string("No"));
    // The next start puts it back there.
    frame_ = nullptr;
    // The first window has been deleted just before, so the reference named frame is no longer
    // valid from here on.
    Frame& again = Open();
    QTRY_COMPARE(ui::GetWindowRect(&again), (ui::WinRect{33, 44, 433, 304}));
  }

  // Escape is sent to the client area, not to the frame, and must end the window as the Exit
  // command does, with no box to answer.
  void theCancelKeyTakesTheExitRoute() {
    Frame& frame = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.activateWindow();
    QTest::keyClick(&frame.Client(), Qt::Key_Escape);
    QVERIFY(frame.Destroyed());
  }

  // The value Yes counts in either case. Run-once mode (-E) wins over it, so the last row stays
  // unminimized despite its Yes.
  void firstTickShowState_data() {
    QTest::addColumn<QString>("run_minimized");
    QTest::addColumn<bool>("run_once_mode");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("yes, lowercase") << "yes" << false << true;
    QTest::newRow("No") << "No" << false << false;
    QTest::newRow("unset") << "" << false << false;
    QTest::newRow("yes with -E") << "Yes" << true << false;
  }
  void firstTickShowState() {
    QFETCH(QString, run_minimized);
    QFETCH(bool, run_once_mode);
    QFETCH(bool, minimized);
    if (!run_minimized.isEmpty())
      WriteSetting(section::SCHEDULER, key::RunMinimized, run_minimized.toStdString());
    // Set before Open, as the command line would have done by the time the window is made.
    run_state.run_once = run_once_mode ? 1 : 0;
    Frame& frame = Open();
    QVERIFY(!frame.isMinimized());  // shown normally while it is set up
    frame.Client().Tick();
    QCOMPARE(frame.isMinimized(), minimized);
    // The first tick uses up the pending show command and leaves -1. That value is why the second
    // tick below changes nothing, so the window is not minimized again after the user restores it.
    QCOMPARE(run_state.show_command, int16_t(-1));
    frame.Client().Tick();  // only the first tick applies it
    QCOMPARE(frame.isMinimized(), minimized);
  }

  void minimizingIsNoted() {
    Frame& frame = Open();
    frame.Client().Tick();  // the first tick's show is not the user's: nothing written
    QCOMPARE(Setting(section::POSITION, key::WasMinimized), std::string("<none>"));
    // Noting goes by the window's state change, which may arrive through the event loop, hence the
    // retried checks.
    frame.showMinimized();
    QTRY_COMPARE(Setting(section::POSITION, key::WasMinimized), std::string("Yes"));
    frame.showNormal();
    QTRY_COMPARE(Setting(section::POSITION, key::WasMinimized), std::string("No"));
  }

  // No command is sent here. The first tick alone leads to the maintenance run, and the end of
  // that run closes the window with exit code 0. Unlike the Exit command, this route leaves
  // LastPos as it was.
  void runOnceShowsTimeAndStatusAndEndsAfterTheRun() {
    run_state.run_once = 1;
    WriteSetting(section::POSITION, key::LastPos, "10,10,400,260");
    Frame& frame = Open();
    frame.Client().Tick();
    QCOMPARE(frame.Client().GetItemText(kClockId), std::string("10:00:00"));
    // The run is started from the event loop, so the end of the window has to be waited for, while
    // the clock text above is there as soon as the tick returns.
    QTRY_VERIFY(frame.Destroyed());
    QCOMPARE(fake::TheRuns().last_run, std::string("maintenance"));
    QCOMPARE(fake::TheRuns().completed, 1);
    QCOMPARE(frame.Client().Host().EndedWith(), std::optional<int>(0));
    // The end of a run-once run does not save the window state.
    QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("10,10,400,260"));
  }

  void menuItemsAndGreying() {
    Frame& frame = Open();
    struct Item { int id; const char* text; bool enabled; };
    const Item items[] = {
        {CM_EXIT, "E&xit", true},
        {CM_CNF_SCHEDULER, "&Scheduler...", true},
        {CM_CNF_LOG, "Event Log...", true},
        {CM_CNF_BBS, "&BBS...", true},
        {CM_RUN_SYSEVENT, "&System Event", true},
        {CM_RUN_BACKUP, "&Backup", true},
        {CM_RUN_RESTORE, "&Restore", true},
        {CM_VIEW_LOG, "&View Log", true},
        {CM_HALT, "&Halt!", true},
        {CM_QUEST_QUARN, "for &Quarn", true},
        {CM_QUEST_ULVERIC, "for &Ulveric", false},
        {1116, "from &Top", true},
        {1125, "out of C&entre", true},
        {CM_REDRAW, "&Redraw", true},
        {CM_SCREEN_DEFAULTS, "&Screen Defaults", true},
        {CM_HALT_ACTION, "&Halt Action", true},
        {CM_SAVE_METRICS, "Save &Metrics", true},
        {CM_HELP_CONTENTS, "&Contents", true},
        {CM_ABOUT, "&About...", true},
    };
    for (const Item& item : items) {
      QAction* a = frame.MenuItem(item.id);
      // Stops at a missing item and prints its id, before the null action could be used below.
      QVERIFY2(a, qPrintable(QString::number(item.id)));
      QCOMPARE(a->text(), QString(item.text));
      QCOMPARE(a->isEnabled(), item.enabled);
    }
    QStringList bar;
    for (QAction* a : frame.menuBar()->actions()) bar << a->text();
    QCOMPARE(bar, (QStringList{"&System", "&Configure", "&Run Now", "&Special", "&Help"}));
    // Index 3 is Special in the bar order that has just been compared; changing that order means
    // changing this index too.
    QList<QAction*> special = frame.menuBar()->actions()[3]->menu()->actions();
    // Save Metrics must come directly after Halt Action in the menu.
    QVERIFY(special.indexOf(frame.MenuItem(CM_HALT_ACTION)) + 1 ==
            special.indexOf(frame.MenuItem(CM_SAVE_METRICS)));
  }

  // Sets the busy flag by hand, with no run behind it, and sends the whole range of ids from the
  // scheduler dialog to View Log. The loop relies on those ids being consecutive numbers. View
  // Report is not part of the rule; its own test uses it while busy.
  void busyRuleIgnoresCommands() {
    Frame& frame = Open();
    run_state.busy_flag = 1;
    frame.Client().SetItemText(kStatusId, "compressing USER.QRD...");
    for (int id = CM_CNF_SCHEDULER; id <= CM_VIEW_LOG; ++id) frame.Client().Command(id);
    // Runs start from the event loop, so a wrongly accepted command would show only after the loop
    // has turned. Without this wait the check that nothing started would prove little.
    QTest::qWait(20);
    QCOMPARE(Status(), std::string("compressing USER.QRD..."));
    QCOMPARE(boxes_.size(), size_t(0));
    QCOMPARE(fake::TheRuns().started, 0);
    // Idle, the same command works.
    run_state.busy_flag = 0;
    frame.Client().Command(CM_RUN_BACKUP);
    QTRY_COMPARE(fake::TheRuns().completed, 1);
    QCOMPARE(fake::TheRuns().last_run, std::string("backup"));
  }

  // The column runs lists the names of the expected runs, in order and joined with commas.
  void runNowCommands_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("bu_qrds");
    QTest::addColumn<QString>("runs");
    QTest::newRow("system event") << int(CM_RUN_SYSEVENT) << "No" << "maintenance";
    // With BuQRDs on, the system event makes its own backup before the maintenance. That run is
    // called "event backup", which keeps it apart from the plain backup of the menu.
    QTest::newRow("system event with backup") << int(CM_RUN_SYSEVENT) << "Yes"
                                              << "event backup,maintenance";
    QTest::newRow("backup") << int(CM_RUN_BACKUP) << "Yes" << "backup";
    QTest::newRow("restore") << int(CM_RUN_RESTORE) << "Yes" << "restore";
  }
  void runNowCommands() {
    QFETCH(int, id);
    QFETCH(QString, bu_qrds);
    QFETCH(QString, runs);
    WriteSetting(section::EVENTS, key::BuQRDs, bu_qrds.toStdString());
    Frame& frame = Open();
    QStringList seen;
    // Step 0 comes once in each run, so seen gets one entry a run, in the order they started.
    fake::TheRuns().on_step = [&seen](Host&, const std::string& run, int step) {
      if (step == 0) seen << QString::fromStdString(run);
    };
    frame.Client().Command(id);
    QCOMPARE(fake::TheRuns().started, 0);  // started from the loop, not inside the command
    QTRY_COMPARE(seen.join(","), runs);
    QCOMPARE(run_state.busy_flag, int16_t(0));
  }

  // A nightly event the safety brake held: the box says why and, on Yes, the maintenance
  // run goes again at once with the brake released; on No nothing more runs.
  void aHeldNightlyEventOffersTheRelease_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes runs it released") << true;
    QTest::newRow("No leaves it held") << false;
  }
  // The clock starts at 10:00:00 and the event is set for 10:01. Advancing by 60 seconds makes the
  // event due at the next tick, with no menu command involved.
  void aHeldNightlyEventOffersTheRelease() {
    QFETCH(bool, yes);
    WriteSetting(section::SCHEDULER, key::Time, "10:01");
    Frame& frame = Open();
    // A tick every 10 ms lets the event start soon after the clock has moved, without a wait for
    // the window's normal interval.
    frame.Client().Timer().setInterval(10);
    QList<int> released;  // release_brake as each run saw it
    // Called within each run. It records the flag, then chooses that run's result from it: 0 means
    // held and leads to the box, 1 means completed. The flag is cleared afterwards, so a release
    // counts for one run only.
    fake::TheRuns().during = [&released](Host&) {
      released << run_state.release_brake;
      fake::TheRuns().run_result =
          run_state.release_brake ? report::Outcome::kCompleted : report::Outcome::kHeld;
      run_state.release_brake = 0;  // a run takes it once, as the brake does
    };
    // Must be set before the clock moves, since the box follows from the event without any further
    // step by the test.
    ui::SetNextAnswer(yes ? ui::BoxAnswer::kYes : ui::BoxAnswer::kNo);
    clock_->Advance(60);
    QTRY_COMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("Safety Brake"));
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test. The question that follows in the box is left unchecked.
    QCOMPARE(boxes_[0].text.rfind("The safety brake held tonight's purges: fake.\r\r", 0), size_t(0));
    QVERIFY(boxes_[0].buttons == ui::BoxButtons::kYesNo);
    if (yes) {
      // The first run sees 0 and is held; Yes sets the flag, and the second run sees 1 and
      // completes. The box count below stays at one because a completed run asks nothing.
      QTRY_COMPARE(released, (QList<int>{0, 1}));
    } else {
      // About ten ticks pass with the clock still at 10:01. The event must not start again within
      // that minute just because its run was held.
      QTest::qWait(100);
      QCOMPARE(released, QList<int>{0});
    }
    QTRY_COMPARE(run_state.busy_flag, int16_t(0));
    QCOMPARE(boxes_.size(), size_t(1));
  }

  // With no run, Halt! must leave no request behind. A halt_flag set here would stop the next run
  // that starts.
  void haltWhileIdleOnlyInforms() {
    Frame& frame = Open();
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    frame.Client().Command(CM_HALT);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("Task Termination Request"));
    QCOMPARE(boxes_[0].text,
             std::string("There is no task or event running right now.\rTry Halt! again later."));
    QVERIFY(boxes_[0].icon == ui::BoxIcon::kInformation);
    QVERIFY(boxes_[0].buttons == ui::BoxButtons::kOk);
    QCOMPARE(boxes_[0].owner, static_cast<QWidget*>(&frame));
    QCOMPARE(run_state.halt_flag, int16_t(0));
    QCOMPARE(run_state.exit_flag, int16_t(0));
  }

  void haltWhileBusy_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes stops the run") << true;
    QTest::newRow("No changes nothing") << false;
  }
  // Sends Halt! from inside a run, at step 1 of 4, as a user would while it works. The answer
  // decides whether that run ends as halted or as completed.
  void haltWhileBusy() {
    QFETCH(bool, yes);
    Frame& frame = Open();
    fake::TheRuns().steps = 4;
    int halted_at = -1;
    // Acts at step 1 only, so one box appears however many steps follow. Command returns after the
    // scripted answer has been taken, and the run then goes on to look at the flags.
    fake::TheRuns().on_step = [&](Host&, const std::string&, int step) {
      if (step != 1) return;
      ui::SetNextAnswer(yes ? ui::BoxAnswer::kYes : ui::BoxAnswer::kNo);
      run_state.exit_flag = 1;  // Halt! clears an earlier exit request
      frame.Client().Command(CM_HALT);
      halted_at = step;
    };
    frame.Client().Command(CM_RUN_BACKUP);
    // The wait for the start comes first. The busy flag is also 0 before the run begins, so the
    // next line alone would pass at once and the checks would come too early.
    QTRY_COMPARE(fake::TheRuns().started, 1);
    QTRY_VERIFY(run_state.busy_flag == 0);
    QCOMPARE(halted_at, 1);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("Task Termination Request"));
    QCOMPARE(boxes_[0].text, std::string("Lord Morvek is working right now.\rDo you REALLY want "
                                         "to abort all further operations?\r  (possible data "
                                         "loss may result)"));
    QVERIFY(boxes_[0].icon == ui::BoxIcon::kStop);
    QVERIFY(boxes_[0].buttons == ui::BoxButtons::kYesNo);
    QCOMPARE(fake::TheRuns().halted, yes ? 1 : 0);
    QCOMPARE(fake::TheRuns().completed, yes ? 0 : 1);
    // A halt is used up by the run it stopped; left at 1, it would stop the restore started below.
    QCOMPARE(run_state.halt_flag, int16_t(0));
    // The step set this flag to 1 before Halt!. Yes clears it, so that only the run ends and not
    // the program; No must leave it at 1.
    QCOMPARE(run_state.exit_flag, int16_t(yes ? 0 : 1));
    QVERIFY(!frame.Destroyed());
    // The next command works.
    fake::TheRuns().on_step = nullptr;
    // After No the flag still holds the 1 set by the step, so it is cleared before the next run.
    run_state.exit_flag = 0;
    frame.Client().Command(CM_RUN_RESTORE);
    // The counter goes on from the first run. After Yes it was 0 and becomes 1; after No it was 1
    // and becomes 2.
    QTRY_COMPARE(fake::TheRuns().completed, yes ? 1 : 2);
  }

  void exitWhileBusy_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes ends the program after the run stopped") << true;
    QTest::newRow("No goes on") << false;
  }
  // Asks for Exit during the first step of a run. On Yes the run has to stop by its own rules
  // first, and the program ends after that; ending in the middle of a step would cut the run off.
  void exitWhileBusy() {
    QFETCH(bool, yes);
    WriteSetting(section::POSITION, key::LastPos, "100,100,500,400");
    Frame& frame = Open();
    QTRY_COMPARE(ui::GetWindowRect(&frame), (ui::WinRect{100, 100, 500, 400}));
    // Makes the real rectangle differ from the stored one, so that a save on the way out would
    // show up in LastPos.
    ui::MoveWindow(&frame, 7, 8, 400, 300);
    fake::TheRuns().steps = 3;
    bool ended_during_run = false;
    fake::TheRuns().on_step = [&](Host& host, const std::string&, int step) {
      if (step == 0) {
        ui::SetNextAnswer(yes ? ui::BoxAnswer::kYes : ui::BoxAnswer::kNo);
        frame.Client().Command(CM_EXIT);
      }
      // Looked at in each step, right after the command in step 0, so an end that came before the
      // run was over is caught.
      if (static_cast<QtHost&>(host).EndedWith()) ended_during_run = true;
    };
    frame.Client().Command(CM_RUN_SYSEVENT);
    // Halted and completed exclude each other, so a sum of 1 means that the run is over in either
    // row.
    QTRY_VERIFY(fake::TheRuns().halted + fake::TheRuns().completed == 1);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string(kTermination));
    QCOMPARE(boxes_[0].text, std::string("Lord Morvek is working right now.\rDo you REALLY want "
                                         "to abort all operations and Exit?\r  (possible data "
                                         "loss may result)"));
    QVERIFY(boxes_[0].icon == ui::BoxIcon::kStop);
    QVERIFY(boxes_[0].buttons == ui::BoxButtons::kYesNo);
    QVERIFY(!ended_during_run);
    if (yes) {
      // The end follows once the run has returned to the event loop, so it is waited for.
      QTRY_VERIFY(frame.Client().Host().EndedWith().has_value());
      QCOMPARE(fake::TheRuns().halted, 1);
      QCOMPARE(run_state.busy_flag, int16_t(0));
      // The window state is not saved on this path.
      QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("100,100,500,400"));
    } else {
      QCOMPARE(fake::TheRuns().completed, 1);
      QTest::qWait(20);
      QVERIFY(!frame.Client().Host().EndedWith().has_value());
      QCOMPARE(run_state.halt_flag, int16_t(0));
      QCOMPARE(run_state.exit_flag, int16_t(0));
    }
    // Holds for Yes as well: this route ends the host without taking the window through the
    // Destroyed route that an idle Exit uses.
    QVERIFY(!frame.Destroyed());
  }

  // The idle row's answer is a placeholder that is not used, since no box appears there.
  void windowSystemClose_data() {
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exit_request");
    QTest::newRow("idle closes") << false << 0 << 0;
    QTest::newRow("busy, Retry: stays") << true << int(ui::BoxAnswer::kRetry) << 0;
    QTest::newRow("busy, Cancel: stays, exit noted") << true << int(ui::BoxAnswer::kCancel) << 1;
  }
  // Covers the close button and the like, which arrive as Qt's close event. The busy box here
  // offers Retry and Cancel, not Yes and No, and both answers keep the window open.
  void windowSystemClose() {
    QFETCH(bool, busy);
    QFETCH(int, answer);
    QFETCH(int, exit_request);
    Frame& frame = Open();
    // The flag alone makes the window count as busy. With no run to act on the request, exit_flag
    // can be read below just as the box left it.
    run_state.busy_flag = busy ? 1 : 0;
    if (busy) ui::SetNextAnswer(ui::BoxAnswer(answer));
    // False means that the close event was refused. When idle the window has by then ended itself,
    // state saved; when busy it simply stays.
    QVERIFY(!frame.close());  // the route decides, not Qt
    if (!busy) {
      QVERIFY(frame.Destroyed());
      QCOMPARE(Setting(section::POSITION, key::WasMinimized), std::string("No"));
      return;
    }
    QVERIFY(!frame.Destroyed());
    QVERIFY(frame.isVisible());
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string(kTermination));
    QCOMPARE(boxes_[0].text,
             std::string("Lord Morvek is working right now.  Do you REALLY want to abort all "
                         "operations and attempt safe Exit?\r    (some data loss is possible)"));
    QVERIFY(boxes_[0].buttons == ui::BoxButtons::kRetryCancel);
    // Cancel notes the exit request for the run to find, but sets no halt; Retry leaves both flags
    // alone.
    QCOMPARE(run_state.exit_flag, int16_t(exit_request));
    QCOMPARE(run_state.halt_flag, int16_t(0));
  }

  void windowCommands() {
    Frame& frame = Open();
    QTRY_COMPARE(ui::GetWindowRect(&frame), Centred());
    // Redraw with nothing saved: the marker is written, the frame goes to 40, 60 one
    // pixel taller than the marker's rectangle.
    frame.Client().Command(CM_REDRAW);
    // The marker is 190 wide and 112 high. Redraw places the frame with the bottom edge at 173
    // instead of 172, while the stored text keeps 172.
    QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("40,60,230,172"));
    QCOMPARE(ui::GetWindowRect(&frame), (ui::WinRect{40, 60, 230, 173}));
    // Save Metrics stores the rectangle as it is.
    ui::MoveWindow(&frame, 15, 25, 380, 250);
    frame.Client().Command(CM_SAVE_METRICS);
    // The size 380 by 250 at 15, 25 gives the edges 395 and 275. This rectangle is the reference
    // for the two commands that follow.
    QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("15,25,395,275"));
    QCOMPARE(ui::GetWindowRect(&frame), (ui::WinRect{15, 25, 395, 275}));
    // Screen Defaults centres and saves nothing.
    frame.Client().Command(CM_SCREEN_DEFAULTS);
    QCOMPARE(ui::GetWindowRect(&frame), Centred());
    QCOMPARE(Setting(section::POSITION, key::LastPos), std::string("15,25,395,275"));
    // Redraw puts it back, one pixel taller, with the client filling the frame again.
    frame.Client().move(30, 40);
    // The client was pushed to 30, 40 just before, so this also shows that Redraw lays the client
    // out again. The stored bottom edge 275 becomes 276 on the screen.
    frame.Client().Command(CM_REDRAW);
    QCOMPARE(ui::GetWindowRect(&frame), (ui::WinRect{15, 25, 395, 276}));
    QCOMPARE(frame.Client().geometry(), frame.centralWidget()->geometry());
    QCOMPARE(frame.Client().pos().x(), 0);
    // Halt Action only informs.
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    frame.Client().Command(CM_HALT_ACTION);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("Information!"));
    QCOMPARE(boxes_[0].text, std::string("You may halt the animation by double right-clicking "
                                         "your mouse within the Lord Morvek Window"));
    QVERIFY(boxes_[0].icon == ui::BoxIcon::kInformation);
  }

  // On a screen 800 wide, 800 - 377 leaves 423, and half of that is 211 with the fraction dropped;
  // the right edge is 588, which is 377 further. On one 300 wide the difference is -77, and its
  // half becomes -38, not -39. The right edge is then 338, so the rectangle comes out 376 wide.
  void centredRectUses16BitArithmetic() {
    QCOMPARE(CentredRect(800, 600), (ui::WinRect{211, 177, 588, 423}));
    QCOMPARE(CentredRect(1024, 768), (ui::WinRect{323, 261, 700, 507}));
    // A screen narrower than the window: division rounds toward zero.
    QCOMPARE(CentredRect(300, 200), (ui::WinRect{-38, -23, 338, 223}));
  }

  void viewLogStartsTheEditor_data() {
    QTest::addColumn<QString>("bu_dir");  // "" for unset
    QTest::addColumn<QString>("expected_end");
    QTest::newRow("a directory with a blank") << "BLANK" << "with blank/morvek.log";
  }
  // WIN.INI's Notepad: a script that writes its arguments, one a line, to its .args file.
  QString EditorScript() {
    // The script writes next to itself, so its own path is all a test needs to find the arguments.
    // On failure the method returns an empty string, which callers check before they go on.
    QString script = dir_->path() + "/editor.sh";
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    // Closed before anything starts it: the text has to be on disk, and a file still open for
    // writing cannot be executed on Linux.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!platform::WritePrivateProfileString("Programs", "Notepad", script.toStdString(),
                                             "WIN.INI"))
      return {};
    return script;
  }
  // Gives an empty list when the script has not run yet. Like EditorScript it stands among the
  // slots, but Qt Test does not run it as a test, because it returns a value and takes a
  // parameter.
  QStringList EditorArgs(const QString& script) {
    QFile args(script + ".args");
    if (!args.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  void viewLogStartsTheEditor() {
    QFETCH(QString, bu_dir);
    QFETCH(QString, expected_end);
    const QString script = EditorScript();
    QVERIFY(!script.isEmpty());
    if (bu_dir == "BLANK") {
      QDir(dir_->path()).mkdir("with blank");
      WriteSetting(section::SYSTEM, key::BUDir, Path("with blank"));
    }
    Frame& frame = Open();
    frame.Client().Command(CM_VIEW_LOG);
    QCOMPARE(Status(), std::string("opening Event Log file..."));
    // Waits for content and not just for the file: the shell creates the file when it opens the
    // redirection, before the first argument is written.
    QTRY_VERIFY(QFileInfo(script + ".args").size() > 0);
    QStringList lines = EditorArgs(script);
    // One line means one argument. A path split at its blank would give two lines here.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].replace('\\', '/').endsWith(expected_end), qPrintable(lines[0]));
  }

  // An unset BUDir is no directory: the box names the setting and its dialog, and nothing
  // is looked for in the current directory.
  void viewLogWithoutABackupDirectory() {
    // The word None counts as not set, the same as a missing value; it must not be taken for a
    // directory of that name.
    WriteSetting(section::SYSTEM, key::BUDir, "None");
    Frame& frame = Open();
    for (int command : {CM_VIEW_LOG, CM_VIEW_REPORT}) {
      // One answer is scripted for each command, as each opens its own box.
      ui::SetNextAnswer(ui::BoxAnswer::kOk);
      frame.Client().Command(command);
    }
    QCOMPARE(boxes_.size(), size_t(2));
    QCOMPARE(boxes_[0].caption, std::string("View Log"));
    QCOMPARE(boxes_[1].caption, std::string("View Report"));
    QCOMPARE(boxes_[0].text,
             std::string("There is no backup directory: SYSTEM BUDir (not set: "
                         "Configure > System Event > Backup sets it)."));
  }

  // Run Now's last item, chosen in the menu through the event loop, opens BUDir's report
  // page with the desktop's handler, also while a run is busy and whatever [Programs]
  // Notepad names; View Log then still opens the log with Notepad's program. A handler with
  // no program for the page is a box that names the page's path; never the text window.
  void viewReportOpensThePageInTheBrowser() {
    // Also names this script as Notepad in WIN.INI, which is what the checks for an untouched
    // editor need to mean anything.
    const QString editor = EditorScript();
    QVERIFY(!editor.isEmpty());
    QDir(dir_->path()).mkpath("bu");
    QDir(dir_->path()).mkpath("handler");
    WriteSetting(section::SYSTEM, key::BUDir, Path("bu"));
    QFile page(dir_->path() + "/bu/morvek-report.html");
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><body>the night</body></html>\n");
    page.close();
    // It writes its arguments as the editor does, and ends with the status in its .status.
    const QString handler = dir_->path() + "/handler/xdg-open";
    QFile script(handler);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script reads its exit code from a file beside it and takes 0 when there is none. The
    // first calls therefore succeed, and the loop at the end can make it fail without rewriting
    // the script.
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n"
        "exit $(cat \"$0.status\" 2>/dev/null || echo 0)\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The test's directory comes first in PATH, so this xdg-open is found ahead of one installed
    // on the machine. The old PATH follows it, because the script still needs cat.
    morvek_test::ScopedEnv path(
        "PATH", (dir_->path() + "/handler:").toStdString() + qgetenv("PATH").toStdString());
    Frame& frame = Open();
    QList<QAction*> run_now = frame.menuBar()->actions()[2]->menu()->actions();
    QAction* item = frame.MenuItem(CM_VIEW_REPORT);
    QVERIFY(item && run_now.last() == item);
    QCOMPARE(item->text(), QString("View Re&port"));
    // View Report has to work during a run, so the flag is set around the first call and cleared
    // before View Log, which the busy rule would refuse.
    run_state.busy_flag = 1;
    QTimer::singleShot(0, item, &QAction::trigger);
    QTRY_VERIFY(QFileInfo(handler + ".args").size() > 0);
    run_state.busy_flag = 0;
    QCOMPARE(Status(), std::string("opening the report page..."));
    QCOMPARE(EditorArgs(handler),
             QStringList{QString::fromStdString(Path("bu/morvek-report.html"))});
    // The editor has left no file, so Notepad's program was not used for the page.
    QVERIFY(!QFileInfo::exists(editor + ".args"));
    QTimer::singleShot(0, frame.MenuItem(CM_VIEW_LOG), &QAction::trigger);
    QTRY_VERIFY(QFileInfo(editor + ".args").size() > 0);
    QCOMPARE(EditorArgs(editor), QStringList{QString::fromStdString(Path("bu/morvek.log"))});
    QVERIFY(boxes_.empty());

    // No program for HTML on the desktop (3), or no handler at all.
    for (const char* status : {"3", "127"}) {
      // Opening for writing empties the file, so the second round's code replaces the first and is
      // not added to it.
      QFile code(handler + ".status");
      QVERIFY(code.open(QIODevice::WriteOnly));
      code.write(status);
      code.close();
      boxes_.clear();
      // The View Log call above has left this file behind. It has to go, or the check at the end
      // of the round could not show that the editor stayed unused.
      QFile::remove(editor + ".args");
      ui::SetNextAnswer(ui::BoxAnswer::kOk);
      QTimer::singleShot(0, item, &QAction::trigger);
      QTRY_COMPARE(boxes_.size(), size_t(1));
      QCOMPARE(boxes_[0].caption, std::string("View File"));
      QCOMPARE(boxes_[0].text,
               "Nothing on this system can show " + Path("bu/morvek-report.html") + ".");
      QVERIFY(frame.findChild<QPlainTextEdit*>("textViewer") == nullptr);
      QVERIFY(!QFileInfo::exists(editor + ".args"));
    }
  }

  // No viewer on the desktop (its handler finds no program): the log in a read-only
  // window of our own; a viewer that cannot start is a box, never silence. The window
  // goes on while the handler makes up its mind.
  void viewLogWithoutADesktopViewer() {
    QDir(dir_->path()).mkpath("bu");
    QDir(dir_->path()).mkpath("handler");
    WriteSetting(section::SYSTEM, key::BUDir, Path("bu"));
    QFile log(dir_->path() + "/bu/morvek.log");
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("BEGIN the log\r\n  a line\r\n");
    log.close();
    QFile handler(dir_->path() + "/handler/xdg-open");
    QVERIFY(handler.open(QIODevice::WriteOnly));
    // It says it found no program once the test lets it.
    handler.write("#!/bin/sh\n: > \"$0.out\"\n"
                  "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\nexit 3\n");
    handler.close();
    handler.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", (dir_->path() + "/handler").toLocal8Bit() + ":" + saved);
    Frame& frame = Open();
    // Far longer than the test holds the handler back, so what decides here is the handler's exit
    // and not the end of the wait.
    frame.Client().Host().SetViewerWait(600000);
    frame.Client().Timer().setInterval(10);
    QTimer mover;
    // Moves the fake clock on by one second every 10 ms, so the clock text changes quickly enough
    // to be watched.
    connect(&mover, &QTimer::timeout, [this] { clock_->Advance(1); });
    mover.start(10);
    frame.Client().Command(CM_VIEW_LOG);
    // PATH is needed only while the command looks up and starts the handler, so the old value can
    // go back as soon as the command returns.
    qputenv("PATH", saved);
    QTRY_VERIFY(QFileInfo::exists(dir_->path() + "/handler/xdg-open.out"));
    QStringList ticks;
    // Each try adds the current clock text and drops repeats. It holds once three different times
    // have been seen, which a window blocked by the waiting handler could not show.
    QTRY_VERIFY((ticks << QString::fromStdString(frame.Client().GetItemText(kClockId)),
                 ticks.removeDuplicates(), ticks.size() >= 3));
    // The handler has not answered yet, so the program's own text window must not be there.
    QVERIFY(frame.findChild<QPlainTextEdit*>("textViewer") == nullptr);
    QFile(dir_->path() + "/handler/xdg-open.go").open(QIODevice::WriteOnly);
    QPlainTextEdit* view = nullptr;
    QTRY_VERIFY((view = frame.findChild<QPlainTextEdit*>("textViewer")) != nullptr);
    // The viewer is found as a descendant of the frame but is a window of its own. The log's CR LF
    // line ends show as plain line ends in the check below.
    QVERIFY(view->isVisible() && view->isWindow() && view->isReadOnly());
    QCOMPARE(view->toPlainText(), QString("BEGIN the log\n  a line\n"));
    QVERIFY(boxes_.empty());

    // With a program named as Notepad, the program's own text window is no fallback: a path that
    // cannot be started gives a box.
    QVERIFY(platform::WritePrivateProfileString("Programs", "Notepad", "/no/such/viewer",
                                                "WIN.INI"));
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    frame.Client().Command(CM_VIEW_LOG);
    QTRY_COMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("View File"));
  }

  // Plays both starts in one process. The two objects share key and path, so the second finds the
  // first and passes it the word "centre" instead of becoming the first itself.
  void secondStartCentresTheFirst() {
    QTemporaryDir run_dir;
    ui::SingleInstance first(ui::SingleInstance::KeyFor("morvek", dir_->path()), run_dir.path() + "/i");
    QCOMPARE(first.Acquire("centre", nullptr), ui::SingleInstance::Result::kFirst);
    frame_ = CreateMainWindow(&first);
    Frame& frame = *frame_;
    // Small, in a corner and then minimized, so that both the restoring and the centring can be
    // seen.
    ui::MoveWindow(&frame, 5, 5, 300, 200);
    frame.showMinimized();
    ui::SingleInstance second(ui::SingleInstance::KeyFor("morvek", dir_->path()), run_dir.path() + "/i");
    QCOMPARE(second.Acquire("centre", nullptr), ui::SingleInstance::Result::kRunning);
    QTRY_VERIFY(!frame.isMinimized());
    QTRY_COMPARE(ui::GetWindowRect(&frame), Centred());
    QVERIFY(frame.isVisible());
  }

  // Takes readings of the clock text at each step of a run and also while a box of that run is
  // open. Both need the window's timer to be served while the run has control.
  void clockKeepsTickingDuringARunAndUnderItsBox() {
    Frame& frame = Open();
    frame.Client().Timer().setInterval(10);
    // The fake clock moves a second every 10 ms of real time.
    QTimer mover;
    connect(&mover, &QTimer::timeout, [this] { clock_->Advance(1); });
    mover.start(10);
    fake::TheRuns().steps = 3;
    // Three steps of 60 ms give about six ticks each, enough for the time to differ from one step
    // to the next.
    fake::TheRuns().step_ms = 60;
    QStringList during_run, under_box;
    fake::TheRuns().on_step = [&](Host& host, const std::string&, int step) {
      during_run << QString::fromStdString(frame.Client().GetItemText(kClockId));
      if (step != 1) return;
      // A real box of the run: the clock goes on under it; OK after a few ticks.
      QTimer watcher;
      // Runs inside the box's event loop and takes a reading every 15 ms. From the sixth on it
      // presses the box's first button; if the box is not up yet, the cast gives null and the next
      // timeout tries again.
      connect(&watcher, &QTimer::timeout, [&] {
        under_box << QString::fromStdString(frame.Client().GetItemText(kClockId));
        if (under_box.size() < 6) return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
          box->buttons().first()->click();
      });
      watcher.start(15);
      // No answer is scripted, so this call blocks until the watcher has clicked. The watcher
      // lives in this lambda and ends with the step.
      host.MessageBox("Unable to reach the Quarn", "DDE Error", BoxIcon::kStop, BoxButtons::kOk);
    };
    frame.Client().Command(CM_RUN_BACKUP);
    QTRY_COMPARE(fake::TheRuns().completed, 1);
    during_run.removeDuplicates();
    under_box.removeDuplicates();
    // There is one reading for each of the three steps, so three different ones are needed: the
    // clock must have moved between any two steps.
    QVERIFY2(during_run.size() >= 3, qPrintable(during_run.join(" ")));
    QVERIFY2(under_box.size() >= 3, qPrintable(under_box.join(" ")));
    // The run's status stays while it is busy: the tick leaves it alone.
    QVERIFY(fake::TheRuns().halted == 0);
  }

  // The report's mail leaves on a thread of its own: while a slow sendmail has it, the
  // window's clock goes on; the mail still arrives whole.
  void reportMailLeavesWhileTheClockTicks() {
    const QString bin = dir_->path() + "/bin";
    QDir(dir_->path()).mkpath("bin");
    QFile script(bin + "/sendmail");
    QVERIFY(script.open(QIODevice::WriteOnly));
    // It reads nothing until the test says so.
    script.write("#!/bin/sh\n: > \"$0.out\"\n"
                 "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\ncat > \"$0.mail\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With an address set, the end of a run sends its report by mail; the sendmail script above
    // stands in for the real one.
    WriteSetting(section::REPORT, key::MailTo, "sysop@bbs.example");
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + saved);
    Frame& frame = Open();
    frame.Client().Timer().setInterval(10);
    QTimer mover;
    connect(&mover, &QTimer::timeout, [this] { clock_->Advance(1); });
    mover.start(10);
    frame.Client().Command(CM_RUN_BACKUP);
    QTRY_VERIFY(QFileInfo::exists(bin + "/sendmail.out"));
    // Put back only after the script has reported its start. The mail goes out on another thread,
    // so the command's return does not show that sendmail has already been looked up.
    qputenv("PATH", saved);
    QCOMPARE(fake::TheRuns().completed, 1);
    QStringList ticks;
    QTRY_VERIFY((ticks << QString::fromStdString(frame.Client().GetItemText(kClockId)),
                 ticks.removeDuplicates(), ticks.size() >= 3));
    // The run is complete and the clock has moved on, yet the mail has not been read. This shows
    // that neither waited for sendmail.
    QVERIFY(!QFileInfo::exists(bin + "/sendmail.mail"));
    QFile(bin + "/sendmail.go").open(QIODevice::WriteOnly);
    // Has to come before the file is read: cat may still be writing until the mail's thread is
    // done.
    QCOMPARE(report::FinishMail(30000), 0);
    QFile mail(bin + "/sendmail.mail");
    QVERIFY(mail.open(QIODevice::ReadOnly));
    const QByteArray got = mail.readAll();
    QVERIFY2(got.startsWith("To: sysop@bbs.example\nSubject: Morvek: backup completed"),
             got.constData());
  }

  // Every status text the window shows, with the longest values it takes, against the
  // status field's real rectangle and font: the fitted lines stay inside it. Texts of
  // ours show whole; one that cannot (a path, a list of files) is cut visibly ("…")
  // and whole in the tooltip, and the program still knows it whole.
  void statusTextsFitTheField_data() {
    using namespace morvek::text;
    using platform::Format;
    QTest::addColumn<QString>("text");
    // True means that the text must show complete; false means that it must be cut with an
    // ellipsis and stand complete in the tooltip.
    QTest::addColumn<bool>("whole");
    // The text's own words serve as the row name in many calls, so a failure names the text at
    // fault.
    auto row = [](const std::string& name, const std::string& text, bool whole = true) {
      QTest::newRow(name.c_str()) << QString::fromStdString(text) << whole;
    };
    // The largest 32-bit unsigned number, ten digits, and so the widest id these texts can be
    // given at that size.
    const unsigned long id = 4294967295ul;
    // Every event's title and its name in a lost conversation's line, and the event that
    // serves both user switches.
    std::vector<std::string> all_titles;
    std::vector<const char*> events;
    // Walks the program's own event table, so an event added there is checked here without a
    // change to this test.
    for (const morvek::EventRow& e : morvek::kEventRows) {
      all_titles.emplace_back(e.title());
      events.push_back(e.name);
    }
    // The user switches share one event, whose title joins the two names; the joined form is
    // longer than either part, so it needs a row of its own.
    all_titles.push_back(std::string(morvek::Event(morvek::EventId::kPurgNoCall).title()) + " / " +
                         std::string(morvek::Event(morvek::EventId::kExpMemChek).title()));
    for (const char* t : {kStatusPurgLog, kStatusPurgRMail, kStatusPurgUMail,
                          kStatusCollectCallers, kStatusBadLimits, kStatusCollectDeadMsgs,
                          kStatusCollectDeadSubjs, kStatusCollectOldMsgs,
                          kStatusCollectEmptySubjs, kStatusCollectFilteredMsgs,
                          kStatusCollectFilteredSubjs, kStatusCollectOldFiles,
                          kStatusCollectDeadFiles, kStatusMirroring, kStatusCheckingServer,
                          kStatusRemovingIndexes, kStatusRestoreRefused})
      row(t, t);
    for (const char* f : {kStatusPurgeCaller, kStatusResetMember, kStatusPurgeDeadMsg,
                          kStatusPurgeDeadSubj, kStatusPurgePublicMsg, kStatusPurgeEmptySubj,
                          kStatusPurgeFilteredMsg, kStatusPurgeFilteredSubj, kStatusPurgeFile,
                          kStatusPurgeFileRef})
      row(f, Format(f, id));
    for (std::string_view t : {kWaiting, kFooling, kRescue, kOpeningLog, kCnfScheduler,
                               kCnfSysEvent, kCnfMessage, kCnfFile, kCnfBackup, kCnfLog, kCnfBBS})
      row(std::string(t), std::string(t));
    row("retrieving configuration", "retrieving configuration...");
    for (const std::string& title : all_titles) {
      row("previewing " + title, Format(kStatusRecording, title.c_str()));
      row("counting " + title, Format(kStatusCounting, title.c_str()));
    }
    row("safety setting", Format(kStatusBadSafetySetting, "MaxPurgeShare", "-100", "0"));
    for (const char* event : events) {
      row(std::string("lost during ") + event, Format(kStatusLost, event));
      row(std::string("silent during ") + event, Format(kStatusSilent, event));
      // Combines each event name with each of four brake reasons, because the fit depends on the
      // two lengths together.
      for (const std::string& brief :
           {std::string(kBriefClockBack), Format(kBriefClockGap, 9999l),
            std::string(kBriefBackup), Format(kBriefShare, 100l)})
        row(std::string("held ") + event + ", " + brief,
            Format(kStatusBrakeHeld, event, brief.c_str()));
    }
    row("log name refused", Format(kStatusLogNameRefused, kLogNameDefault));
    // The longest names of the bases and the backups' own files.
    const char* name = "MSGTEXT2.QRD";
    // Each of these formats takes one file name, so one loop covers them with the same long name.
    for (const char* f : {kStatusReading, kStatusCompressing, kStatusVerifying,
                          kStatusDecompressing, kStatusRestoring, kStatusNotRegular,
                          kSkipUnreadable, kSkipUnwritable, kSkipTooLarge, kSkipNotVerified,
                          kSkipNoHistory, kSkipNoManifest})
      row(f, Format(f, name));
    // A word wider than a line is broken inside.
    row("name wider than a line", Format(kStatusCompressing, "MESSAGEBASEOFTHEVANDRELBBS.QRD"));
    row("manifest renewed", Format(kStatusManifestRenewed, "morvek-manifest.txt"));
    row("cannot write", Format(kStatusCannotWrite, "morvek-manifest.txt"));
    row("backup incomplete, one", Format(kStatusBackupIncomplete, name));
    row("no database file", Format(kNoDatabaseFiles, "/srv/vandrel/data") + "...");
    row("compressing", CodecProgressText(kCompressingText, name, 100, 99));
    row("decompressing", CodecProgressText(kDecompressingText, name, 100, 99));
    row("compressed", CodecEndText(kCompressedText, name));
    row("decompressed", CodecEndText(kDecompressedText, name));
    // Paths and lists that no field holds whole.
    const std::string library = "/srv/vandrel/files/libraries/shareware-and-demos/2026";
    row("missing library", Format(kStatusMissingLibrary, library.c_str()), false);
    row("empty library", Format(kStatusEmptyLibrary, library.c_str()), false);
    row("no database file, long", Format(kNoDatabaseFiles, library.c_str()) + "...", false);
    row("backup incomplete, many",
        Format(kStatusBackupIncomplete,
               "USERS.QRD MSGHDR.QRD MSGTEXT.QRD SUBJECTS.QRD FILES.QRD LIBS.QRD CALLS.QRD"),
        false);
  }
  void statusTextsFitTheField() {
    QFETCH(QString, text);
    QFETCH(bool, whole);
    Frame& frame = Open();
    // The label is found by its object name, "item" followed by the id, which therefore has to
    // stay as it is in the window.
    auto* field = frame.findChild<QLabel*>(QStringLiteral("item%1").arg(kStatusId));
    QVERIFY(field);
    frame.Client().Host().ShowStatus(text.toStdString());
    const QRect room = field->contentsRect();
    const QString shown = field->text();
    // Measures the shown text with the label's own font and alignment and with word wrap, in the
    // area inside its margins, which is how the label draws it.
    const QRect used = QFontMetrics(field->font())
                           .boundingRect(room, int(field->alignment()) | Qt::TextWordWrap, shown);
    QVERIFY2(room.contains(used), qPrintable(QString("%1 x %2 in %3 x %4: %5")
                                                 .arg(used.width()).arg(used.height())
                                                 .arg(room.width()).arg(room.height())
                                                 .arg(shown)));
    // The shortening is for display only; the program must read back the exact text it was given.
    QCOMPARE(QString::fromStdString(Status()), text);
    if (whole) {
      QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(shown));
      // Fitting may break lines, also inside a long word. simplified turns the breaks into blanks
      // and remove drops the blanks on both sides, so only the visible characters are compared.
      QCOMPARE(shown.simplified().remove(' '), text.simplified().remove(' '));
    } else {
      QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
      QCOMPARE(field->toolTip(), text);
    }
  }

  // With ticks every 5 ms and steps of 40 ms, several ticks fall into each step. A tick that
  // overwrote the status would replace the run's text, and the waiting text returns only after the
  // run.
  void statusDuringRunIsTheRuns() {
    Frame& frame = Open();
    frame.Client().Timer().setInterval(5);
    fake::TheRuns().steps = 2;
    fake::TheRuns().step_ms = 40;
    std::vector<std::string> seen;
    fake::TheRuns().on_step = [&](Host&, const std::string&, int) { seen.push_back(Status()); };
    frame.Client().Command(CM_RUN_RESTORE);
    QTRY_COMPARE(fake::TheRuns().completed, 1);
    QCOMPARE(seen, (std::vector<std::string>{"restore step 0...", "restore step 1..."}));
    QTRY_COMPARE(Status(), std::string("just waiting around..."));
  }
};

}  // namespace

// Supplies a main that creates the application and runs the private slots, feeding each test the
// rows of its _data slot. The class is declared in a .cpp file, so its moc output has to be
// included below.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
