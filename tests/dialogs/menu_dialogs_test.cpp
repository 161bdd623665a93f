// The main window's Configure and Help commands reach the dialogs: each dialog is owned by
// TMorvek, opens at 20, 20 dialog units from its client area and shows its labels whole, the busy rule holds for
// the Configure commands and not for About, the help commands open the viewer, and
// closing the main window closes the viewer.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "morvek/dialogs/help_viewer.h"
#include "morvek/host/run_control.h"
#include "morvek/resources/resource_ids.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/morvek_app.h"
#include "morvek/service/scheduler.h"
#include "morvek/shell/tmorvek.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/dialog_units.h"
#include "ui/message_box.h"
#include "ui/template_dialog.h"

using namespace morvek;

class MenuDialogsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<dlgtest::SettingsDir> settings_;
  std::unique_ptr<QTemporaryDir> data_;
  std::unique_ptr<Frame> frame_;

  // What the next command's modal dialog was, if one opened; it is closed with Cancel.
  struct Seen {
    bool opened = false;
    QString caption;
    QWidget* parent = nullptr;
    QPoint at;
    QStringList clipped;  // check boxes and radio buttons narrower than their text
  };
  Seen Run(int command) {
    Seen seen;
    QTimer::singleShot(0, [&seen] {
      auto* d = dynamic_cast<ui::TemplateDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = {true, d->windowTitle(), d->parentWidget(), d->pos(), {}};
      for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) &&
            b->width() < b->sizeHint().width())
          seen.clipped << b->text();
      d->reject();
    });
    frame_->Client().Command(command);
    QTest::qWait(0);
    return seen;
  }

 private slots:
  void init() {
    run_state.Reset();
    ResetScheduler();
    ui::ResetBoxScript();
    settings_ = std::make_unique<dlgtest::SettingsDir>();
    data_ = std::make_unique<QTemporaryDir>();
    QFile system(data_->path() + "/system.qrd");
    QVERIFY(system.open(QIODevice::WriteOnly));
    settings_->Write("[SYSTEM]\nQRDDir=" + data_->path().toStdString() + "\n");
    frame_ = CreateMainWindow(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
  }
  void cleanup() {
    HelpViewer::Quit();
    frame_.reset();
    ui::ResetBoxScript();
  }

  void configureCommandsOpenTheirDialogs_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1102") << int(CM_CNF_SCHEDULER) << "Scheduler";
    QTest::newRow("1103") << int(CM_CNF_SYSEVENT) << "System Events";
    QTest::newRow("1104") << int(CM_CNF_MESSAGE) << "Public Message Purge Configuration";
    QTest::newRow("1105") << int(CM_CNF_FILE) << "File Purge Configuration";
    QTest::newRow("1106") << int(CM_CNF_BACKUP) << "Unattended Backup Configuration";
    QTest::newRow("1107") << int(CM_CNF_LOG) << "Log File Configuration";
    QTest::newRow("1108") << int(CM_CNF_BBS) << "BBS Information";
  }
  void configureCommandsOpenTheirDialogs() {
    QFETCH(int, command);
    QFETCH(QString, caption);
    TMorvek& client = frame_->Client();
    Seen seen = Run(command);
    QVERIFY(seen.opened);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.parent, static_cast<QWidget*>(&client));
    QCOMPARE(seen.clipped, QStringList());  // every label shows whole
    ui::BaseUnits units = ui::BaseUnitsOf(ui::DialogFont());
    QCOMPARE(seen.at, client.mapToGlobal(QPoint(ui::UnitsToPixelsX(20, units),
                                                ui::UnitsToPixelsY(20, units))));
    // Busy: the same command does nothing and the run's text stays.
    run_state.busy_flag = 1;
    client.SetItemText(kStatusId, "compressing USER.QRD...");
    QVERIFY(!Run(command).opened);
    QCOMPARE(client.GetItemText(kStatusId), std::string("compressing USER.QRD..."));
  }

  void aboutOpensWhileBusy() {
    run_state.busy_flag = 1;
    Seen seen = Run(CM_ABOUT);
    QVERIFY(seen.opened);
    QCOMPARE(seen.caption, QString("Lord Morvek"));
  }

  void helpCommandsAndCloseMainWindow() {
    Run(CM_HELP_CONTENTS);
    QVERIFY(HelpViewer::Current());
    QCOMPARE(HelpViewer::Current()->Anchor(), std::string("contents"));
    run_state.busy_flag = 1;  // the help commands do not look at busy_flag
    Run(CM_HELP_USING);
    QCOMPARE(HelpViewer::Current()->Anchor(), std::string("usinghelp"));
    run_state.busy_flag = 0;
    frame_->Client().CloseMainWindow();
    QVERIFY(!HelpViewer::Current());
  }
};

QTEST_MAIN(MenuDialogsTest)
#include "menu_dialogs_test.moc"
