// The Scheduler dialog: the time held in memory, ReadEventTime on what was typed (stored
// form, main window text, the day marker), the bad-time box with Retry and Cancel, and
// the minimized start.
#include <QTest>
#include <memory>

#include "morvek/dialogs/scheduler_dlg.h"
#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "morvek/resources/dialog_ids.h"
#include "morvek/service/scheduler.h"
#include "platform/clock.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/message_box.h"

namespace id = morvek::scheduler_ids;

using namespace morvek;
using dlgtest::Click;

namespace {

// 22 December 2026, 10:00:00 UTC (TZ=UTC): day 355 of the year.
constexpr int64_t kMorning = 1797933600;
// Days are counted from 0: in a year without a leap day, 22 December is the 356th day, hence 355.
// This is the value last_event_day takes when the event counts as done for today.
constexpr int kToday = 355;

}  // namespace

// The dialog, the scheduler and these tests share run_state, which holds the event time and the
// day marker. The fake clock fixes what counts as passed or still to come, and each box shown is
// recorded instead of waiting for a user.
class SchedulerDlgTest : public QObject {
  Q_OBJECT
  std::unique_ptr<platform::FakeClock> clock_;
  // Filled by the observer set in init, in the order the boxes are shown.
  std::vector<ui::BoxRecord> boxes_;

  std::string Stored(dlgtest::SettingsDir& s, std::string_view key) {
    for (const std::string& e : s.Entries())
      if (e.rfind("SCHEDULER " + std::string(key) + "=", 0) == 0)
        return e.substr(e.find('=') + 1);
    return "<none>";
  }

 private slots:
  void init() {
    run_state.Reset();
    clock_ = std::make_unique<platform::FakeClock>(kMorning);
    // The platform gets a plain pointer while this object keeps ownership, so cleanup takes the
    // clock out again before it can be destroyed.
    platform::SetClock(clock_.get());
    ui::ResetBoxScript();
    boxes_.clear();
    ui::SetBoxObserver([this](const ui::BoxRecord& r) { boxes_.push_back(r); });
  }
  void cleanup() {
    ui::ResetBoxScript();
    platform::SetClock(nullptr);
  }

  // An hour and minute of -1 mean that no event is scheduled and leave the field empty. Other
  // values are shown with two digits each and ":00" for the seconds, even 25:99.
  void fieldShowsTheTimeInMemory_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << -1 << -1 << "";
    QTest::newRow("03:30") << 3 << 30 << "03:30:00";
    QTest::newRow("no range check") << 25 << 99 << "25:99:00";
  }
  void fieldShowsTheTimeInMemory() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, shown);
    dlgtest::SettingsDir settings;
    // The file says 4:45, which no row expects, so a field filled from the file would fail. The
    // check box, in contrast, does come from the file.
    settings.Write("[SCHEDULER]\nTime=4:45\nRunMinimized=yes\n");
    run_state.event_hour = static_cast<int16_t>(hour);
    run_state.event_minute = static_cast<int16_t>(minute);
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    QCOMPARE(QString::fromStdString(d.GetItemText(id::kTimeField)), shown);
    QVERIFY(d.IsButtonChecked(id::kMinimized));
    // The box that carries the field's id is never reached by id.
    QVERIFY(d.IsItemEnabled(id::kTimeField));
  }

  // The clock stands at 10:00. A time not later than that sets the day marker to today, so the
  // event waits until tomorrow; a later time sets it to -1, so the event can still run today. A
  // marker of 100 is neither of these, so finding it afterwards shows that the marker was left
  // alone.
  void typedTime_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("dayBefore");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("dayAfter");
    QTest::addColumn<bool>("box");
    // One time in three forms: the file gets "7:05" with the hour unpadded, memory gets 7 and 5,
    // and the main window gets "07:05:00".
    QTest::newRow("7:5") << "7:5" << -1 << "7:05" << 7 << 5 << "07:05:00" << kToday << false;
    QTest::newRow("as shown") << "23:30:00" << -1 << "23:30" << 23 << 30 << "23:30:00" << -1
                              << false;
    // Without a colon nothing can be read. Cancel in the box then accepts "no event": the dialog
    // closes and "-1:-1" is stored.
    QTest::newRow("7.30") << "7.30" << 100 << "-1:-1" << -1 << -1 << "<no event scheduled>"
                          << 100 << true;
    QTest::newRow("blank before colon") << "7 :30" << 100 << "-1:-1" << -1 << -1
                                        << "<no event scheduled>" << 100 << true;
    QTest::newRow("empty") << "" << 100 << "-1:-1" << -1 << -1 << "<no event scheduled>" << 100
                           << true;
    QTest::newRow("no time of day")
        << "25:99" << 100 << "-1:-1" << -1 << -1 << "<no event scheduled>" << 100 << true;
    QTest::newRow("minute 60") << "23:60" << 100 << "-1:-1" << -1 << -1 << "<no event scheduled>"
                               << 100 << true;
    QTest::newRow("2:5") << "2:5" << -1 << "2:05" << 2 << 5 << "02:05:00" << kToday << false;
    QTest::newRow("negative hour") << "-3:00" << 100 << "-3:00" << -3 << 0 << "-3:00:00" << 100
                                   << false;
    // The minute that is just running counts as passed, so the event does not start the moment OK
    // is pressed. The next two rows lie one minute to either side of it.
    QTest::newRow("this very minute") << "10:00" << -1 << "10:00" << 10 << 0 << "10:00:00"
                                      << kToday << false;
    QTest::newRow("passed, ran today") << "9:59" << kToday << "9:59" << 9 << 59 << "09:59:00"
                                       << kToday << false;
    QTest::newRow("later, ran today") << "10:01" << kToday << "10:01" << 10 << 1 << "10:01:00"
                                      << -1 << false;
  }
  void typedTime() {
    QFETCH(QString, typed);
    QFETCH(int, dayBefore);
    QFETCH(QString, stored);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, shown);
    QFETCH(int, dayAfter);
    QFETCH(bool, box);
    dlgtest::SettingsDir settings;
    // Starts from 3:30, which no row expects, so a time left unchanged cannot pass for the typed
    // one.
    run_state.event_hour = 3;
    run_state.event_minute = 30;
    run_state.last_event_day = static_cast<int16_t>(dayBefore);
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    dlgtest::Type(d, id::kTimeField, typed.toStdString());
    // The answer has to be in place before the click, because the box is shown and answered within
    // it.
    if (box) ui::SetNextAnswer(ui::BoxAnswer::kCancel);
    Click(d, 1);
    QVERIFY(!d.isVisible());
    QCOMPARE(QString::fromStdString(Stored(settings, "Time")), stored);
    QCOMPARE(int(run_state.event_hour), hour);
    QCOMPARE(int(run_state.event_minute), minute);
    QCOMPARE(QString::fromStdString(host.texts[151]), shown);
    QCOMPARE(int(run_state.last_event_day), dayAfter);
    QCOMPARE(boxes_.size(), size_t(box ? 1 : 0));
    if (box) {
      const ui::BoxRecord& r = boxes_.front();
      QCOMPARE(r.caption, std::string("Intialization error"));
      QCOMPARE(r.text, "Error: Bad time specification " + typed.toStdString());
      QCOMPARE(r.icon, ui::BoxIcon::kQuestion);
      QCOMPARE(r.buttons, ui::BoxButtons::kRetryCancel);
      // The box belongs to the dialog and not to the main window.
      QCOMPARE(r.owner, static_cast<QWidget*>(&d));
    }
  }

  void storedTimeIsShownNextTime() {
    dlgtest::SettingsDir settings;
    ScriptedHost host;
    {
      // The inner scope destroys the first dialog before the second is built, so the time can only
      // have been carried over by run_state or the file.
      TCnfSchdDlg d(nullptr, host);
      dlgtest::Open(d);
      dlgtest::Type(d, id::kTimeField, "7:5");
      Click(d, 1);
    }
    TCnfSchdDlg again(nullptr, host);
    dlgtest::Open(again);
    QCOMPARE(again.GetItemText(id::kTimeField), std::string("07:05:00"));
  }

  void emptyFieldConfirmedGivesTheBox() {
    dlgtest::SettingsDir settings;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    QCOMPARE(d.GetItemText(id::kTimeField), std::string());
    ui::SetNextAnswer(ui::BoxAnswer::kCancel);
    Click(d, 1);
    QCOMPARE(boxes_.size(), size_t(1));
    // With nothing typed the message ends in the blank that follows "specification".
    QCOMPARE(boxes_.front().text, std::string("Error: Bad time specification "));
  }

  void retryGoesBackWithNothingWritten() {
    dlgtest::SettingsDir settings;
    const std::string before = "[SCHEDULER]\nTime=3:30\n";
    settings.Write(before);
    run_state.event_hour = 3;
    run_state.event_minute = 30;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    // One text that cannot be read and one that reads as numbers but is no time of day; both must
    // lead to the same box and the same state.
    for (const char* typed : {"7.30", "25:99"}) {
      dlgtest::Type(d, id::kTimeField, typed);
      ui::SetNextAnswer(ui::BoxAnswer::kRetry);
      Click(d, 1);
      QVERIFY(d.isVisible());
      QCOMPARE(settings.Bytes(), before);
      // Retry leaves the file alone, yet the time in memory is already gone: the typed text is
      // taken over before the box asks. Cancelling the dialog therefore has to put the old time
      // back.
      QCOMPARE(int(run_state.event_hour), -1);
    }
    // Corrected and confirmed.
    dlgtest::Type(d, id::kTimeField, "7:30");
    Click(d, 1);
    QVERIFY(!d.isVisible());
    QCOMPARE(Stored(settings, "Time"), std::string("7:30"));
    // OK writes both keys, although the file held only the time.
    QCOMPARE(Stored(settings, "RunMinimized"), std::string("No"));
    QCOMPARE(int(run_state.event_hour), 7);
  }

  void cancelAfterRetryKeepsTheOldTime() {
    dlgtest::SettingsDir settings;
    const std::string before = "[SCHEDULER]\nTime=3:30\n";
    settings.Write(before);
    run_state.event_hour = 3;
    run_state.event_minute = 30;
    run_state.last_event_day = kToday;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    dlgtest::Type(d, id::kTimeField, "");
    ui::SetNextAnswer(ui::BoxAnswer::kRetry);
    Click(d, 1);
    // After Retry the main window already shows that no event is scheduled, so Cancel has to
    // restore this text along with the hour and minute.
    QCOMPARE(host.texts[151], std::string("<no event scheduled>"));
    Click(d, 2);
    QCOMPARE(settings.Bytes(), before);
    QCOMPARE(int(run_state.event_hour), 3);
    QCOMPARE(int(run_state.event_minute), 30);
    QCOMPARE(int(run_state.last_event_day), kToday);
    QCOMPARE(host.texts[151], std::string("03:30:00"));
  }

  void fileThatCannotBeWrittenKeepsTheOldTime() {
    dlgtest::SettingsDir settings;
    const std::string before = "[SCHEDULER]\nTime=3:30\n";
    settings.Write(before);
    // Set after the file is written, because it makes writes fail from here on.
    settings.SetReadOnly(true);
    run_state.event_hour = 3;
    run_state.event_minute = 30;
    run_state.last_event_day = kToday;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    // 11:00 is later than the clock's 10:00, so taking it over sets the marker to -1. Finding
    // today in the marker after Cancel shows that it was put back too.
    dlgtest::Type(d, id::kTimeField, "11:00");
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    Click(d, 1);
    QCOMPARE(boxes_.size(), size_t(1));
    QCOMPARE(boxes_[0].caption, std::string("Settings not saved"));
    QVERIFY(d.isVisible());
    Click(d, 2);
    QCOMPARE(settings.Bytes(), before);
    QCOMPARE(int(run_state.event_hour), 3);
    QCOMPARE(int(run_state.event_minute), 30);
    QCOMPARE(int(run_state.last_event_day), kToday);
    QCOMPARE(host.texts[151], std::string("03:30:00"));
  }

  // The event fires while the dialog is open; a Cancel after Retry or after "Settings not
  // saved" puts the time back but never arms the day again.
  void cancelNeverStartsTheDaysEventAgain_data() {
    // Two ways in which OK changes the time in memory and then returns to an open dialog.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("writable");
    QTest::newRow("bad time, Retry") << QString("") << true;
    QTest::newRow("settings not saved") << QString("11:00") << false;
  }
  void cancelNeverStartsTheDaysEventAgain() {
    QFETCH(QString, typed);
    QFETCH(bool, writable);
    dlgtest::SettingsDir settings;
    settings.Write("[SCHEDULER]\nTime=10:30\n");
    settings.SetReadOnly(!writable);
    ScriptedHost host;
    // At 10:00 an event at 10:30 is still to come, so the marker is -1 when the dialog opens.
    // Restoring that marker on Cancel would let the tick at 10:32 post the event a second time.
    ChangeEventTime(host, "10:30");
    QCOMPARE(int(run_state.last_event_day), -1);
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    clock_->Set(kMorning + 31 * 60);  // 10:31: the event starts
    TimerTick(host);
    QCOMPARE(host.posted.size(), size_t(1));
    // Emptied so that the last check sees only what the second tick posts.
    host.posted.clear();
    dlgtest::Type(d, id::kTimeField, typed.toStdString());
    // The bad time brings a Retry/Cancel box, the failed write one that is closed with OK.
    ui::SetNextAnswer(writable ? ui::BoxAnswer::kRetry : ui::BoxAnswer::kOk);
    Click(d, 1);
    QVERIFY(d.isVisible());
    Click(d, 2);
    QCOMPARE(int(run_state.event_hour), 10);
    QCOMPARE(int(run_state.last_event_day), kToday);
    clock_->Set(kMorning + 32 * 60);
    TimerTick(host);
    QVERIFY(host.posted.empty());
  }

  void cancelLeavesTimeAndFile() {
    dlgtest::SettingsDir settings;
    run_state.event_hour = 3;
    run_state.event_minute = 30;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    dlgtest::Type(d, id::kTimeField, "5:00");
    Click(d, id::kMinimized);
    dlgtest::PressEscape(d);
    QCOMPARE(settings.Bytes(), std::string());
    QCOMPARE(int(run_state.event_hour), 3);
    // Without a press of OK the typed time is never read, so there is nothing to restore and the
    // main window text is not touched at all.
    QVERIFY(host.texts.empty());
  }

  void minimizedStart() {
    dlgtest::SettingsDir settings;
    run_state.event_hour = 2;
    run_state.event_minute = 0;
    ScriptedHost host;
    TCnfSchdDlg d(nullptr, host);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(id::kMinimized));
    Click(d, id::kMinimized);
    Click(d, 1);
    // The untouched field holds the time with seconds; OK reads it back and stores the short form
    // "2:00".
    QCOMPARE(settings.Entries(),
             dlgtest::Expect("SCHEDULER", {{"Time", "2:00"}, {"RunMinimized", "Yes"}}));
  }
};

QTEST_MAIN(SchedulerDlgTest)
#include "scheduler_dlg_test.moc"
