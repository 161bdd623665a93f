// The openers of the Configure menu, the about box and the help viewer: status texts, the
// busy rule, the data-directory check after the BBS dialog, where the dialogs open, help
// at its contexts in one viewer window that works beside a modal dialog.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "morvek/dialogs/help_viewer.h"
#include "morvek/dialogs/open_settings_dialog.h"
#include "morvek/dialogs/settings_dialog.h"
#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/dialog_units.h"
#include "ui/template_dialog.h"

using namespace morvek;

// Makes the enum storable in a QVariant, which addColumn and QFETCH need for the "kind" column. It
// stands outside any namespace because the macro specializes a Qt template, and ahead of the class
// that uses it.
Q_DECLARE_METATYPE(morvek::SettingsDialogKind)

namespace {

constexpr char kReminder[] = "Please remember to fill in the Quarn data directory correctly.";

// Runs act on the modal dialog that the next call opens, then makes sure it closes.
void WhenModal(std::function<void(ui::TemplateDialog&)> act) {
  // Queued before the opener is called and run from the dialog's own modal event loop, since the
  // opener does not return until the dialog closes. The action is copied because this function has
  // returned by then. The test's locals that it captures by reference are still alive, as the test
  // is waiting inside the opener.
  QTimer::singleShot(0, [act] {
    auto* d = dynamic_cast<ui::TemplateDialog*>(QApplication::activeModalWidget());
    if (!d) {
      qWarning("no modal dialog");
      return;
    }
    act(*d);
    // A failed QVERIFY inside the action returns only from the action. Without this reject the
    // dialog would stay open, the opener would never return and the test would hang.
    if (d->isVisible()) d->reject();
  });
}

// Converts dialog units to pixels with the base units of the dialog font, then maps them from the
// owner's client area to the screen, so the expected position follows the font and the owner's
// place.
QPoint DialogUnitsFrom(QWidget& owner, int x, int y) {
  ui::BaseUnits units = ui::BaseUnitsOf(ui::DialogFont());
  return owner.mapToGlobal(QPoint(ui::UnitsToPixelsX(x, units), ui::UnitsToPixelsY(y, units)));
}

}  // namespace

// Each test gets a fresh owner window and a reset run_state, the global that carries the busy
// flag. Settings live in a SettingsDir local to the test, and the ScriptedHost records the status
// texts and boxes that the openers produce.
class OpenersTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> owner_;

 private slots:
  // Qt Test calls this before each test function and before each data row, so a busy flag set by
  // one test does not reach the next.
  void init() {
    run_state.Reset();
    owner_ = std::make_unique<QWidget>();
    owner_->resize(400, 300);
    owner_->move(100, 80);
    owner_->show();
    // The owner has to be on screen before DialogUnitsFrom asks for its global position. A failure
    // here skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(owner_.get()));
  }
  // The viewer is reached through static functions and outlives the test function that opened it,
  // so it is quit here, also after a failed check. The help file path is static as well and is
  // replaced by helpThatCannotBeFound.
  void cleanup() {
    HelpViewer::Quit();
    HelpViewer::SetHelpFile("");
    owner_.reset();
  }

  // The log dialog alone has help context 3125; the other six share 3120.
  void eachCommandOpensItsDialog_data() {
    QTest::addColumn<SettingsDialogKind>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("context");
    QTest::newRow("scheduler") << SettingsDialogKind::kScheduler
                               << "configuring Scheduler settings..."
                               << "Scheduler" << 3120;
    QTest::newRow("system events")
        << SettingsDialogKind::kSystemEvents << "configuring System Event settings..."
        << "System Events" << 3120;
    QTest::newRow("messages") << SettingsDialogKind::kMessagePurge
                              << "configuring Public Message Purge settings..."
                              << "Public Message Purge Configuration" << 3120;
    QTest::newRow("files") << SettingsDialogKind::kFilePurge << "configuring File Purge settings..."
                           << "File Purge Configuration" << 3120;
    QTest::newRow("backup") << SettingsDialogKind::kBackup << "configuring Backup settings..."
                            << "Unattended Backup Configuration" << 3120;
    QTest::newRow("log") << SettingsDialogKind::kLog << "configuring Event Log settings..."
                         << "Log File Configuration" << 3125;
    QTest::newRow("bbs") << SettingsDialogKind::kBBS << "configuring BBS settings..."
                         << "BBS Information" << 3120;
  }
  // Everything is observed inside the callback while the dialog is modal and compared only after
  // OpenSettingsDialog returns, because a failed comparison in the callback would not end the
  // test.
  void eachCommandOpensItsDialog() {
    QFETCH(SettingsDialogKind, kind);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    QFETCH(int, context);
    dlgtest::SettingsDir settings;
    ScriptedHost host;
    QString seen_caption;
    QPoint seen_at, want_at = DialogUnitsFrom(*owner_, 20, 20);
    QString status_while_open;
    std::string anchor, after_click;
    bool viewer_in_dialog = false;
    // A QPointer turns null when its widget is destroyed, which lets the test ask about the dialog
    // after it is gone without touching freed memory.
    QPointer<QWidget> dialog;
    WhenModal([&](ui::TemplateDialog& d) {
      dialog = &d;
      seen_caption = d.windowTitle();
      seen_at = d.pos();
      status_while_open = QString::fromStdString(host.statuses.back());
      dlgtest::Click(d, ui::kIdHelp);
      QVERIFY(d.isVisible());  // the dialog stays open under its help
      HelpViewer* viewer = HelpViewer::Current();
      anchor = viewer->Anchor();
      viewer_in_dialog = viewer->parentWidget() == &d;
      // The viewer takes the mouse while the modal dialog is open: a click through its
      // window (where modal blocking applies) reaches its Contents button.
      QWidget* contents = viewer->findChild<QWidget*>("helpContents");
      // The event goes to the native window, so the button's centre has to be given in the
      // viewer's coordinates, not in the button's own.
      QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {},
                        contents->mapTo(viewer, contents->rect().center()));
      after_click = viewer->Anchor();
    });
    OpenSettingsDialog(host, owner_.get(), kind);
    QCOMPARE(seen_caption, caption);
    QCOMPARE(status_while_open, status);
    QCOMPARE(seen_at, want_at);
    QCOMPARE(anchor, "context" + std::to_string(context));
    // The anchor was "context3120" or "context3125" before the click, so "contents" can only come
    // from the button.
    QCOMPARE(after_click, std::string("contents"));
    // While the dialog was open the viewer belonged to it; now it is a window of its own.
    QVERIFY(viewer_in_dialog);
    // Deleting a QWidget deletes its children too. That the dialog is gone while the viewer still
    // exists shows that the viewer was detached from it first.
    QVERIFY(dialog.isNull());  // destroyed when closed
    QVERIFY(HelpViewer::Current());
    QCOMPARE(HelpViewer::Current()->parentWidget(), static_cast<QWidget*>(nullptr));
    QVERIFY(HelpViewer::Current()->isVisible());
    // The callback leaves the dialog open and WhenModal rejects it, so neither opening the dialog
    // nor asking for help may write settings.
    QCOMPARE(settings.Bytes(), std::string());
  }

  void viewerOpenedEarlierWorksBesideADialog() {
    dlgtest::SettingsDir settings;
    ScriptedHost host;
    // Here the viewer exists before the dialog does, so it starts without any tie to the dialog.
    // It opens at "contents", and the later change to "usinghelp" proves that the click got
    // through.
    HelpViewer::ShowContents(owner_.get());
    HelpViewer* viewer = HelpViewer::Current();
    std::string after_click;
    WhenModal([&](ui::TemplateDialog&) {
      QWidget* using_help = viewer->findChild<QWidget*>("helpUsing");
      QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {},
                        using_help->mapTo(viewer, using_help->rect().center()));
      after_click = viewer->Anchor();
    });
    OpenSettingsDialog(host, owner_.get(), SettingsDialogKind::kBackup);
    QCOMPARE(after_click, std::string("usinghelp"));
    QCOMPARE(HelpViewer::Current(), viewer);
    QVERIFY(viewer->isVisible());
  }

  void nothingOpensWhileBusy() {
    dlgtest::SettingsDir settings;
    ScriptedHost host;
    run_state.busy_flag = 1;
    int opened = 0;
    // Walks the kinds by number from 0 up to kBBS. A kind numbered above kBBS would not be
    // covered.
    for (int k = 0; k <= static_cast<int>(SettingsDialogKind::kBBS); ++k) {
      // If a dialog did open, its modal loop would fire this timer, which counts the dialog and
      // closes it so that the loop can go on. If none opens, the timer is destroyed at the end of
      // the pass without having fired.
      QTimer guard;
      guard.setSingleShot(true);
      connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* m = QApplication::activeModalWidget()) {
          ++opened;
          m->close();
        }
      });
      guard.start(0);
      OpenSettingsDialog(host, owner_.get(), static_cast<SettingsDialogKind>(k));
    }
    QTest::qWait(10);
    QCOMPARE(opened, 0);
    // The busy check has to come before the status text, not just before the dialog.
    QVERIFY(host.statuses.empty());
    QVERIFY(host.boxes.empty());  // not even the BBS dialog's data-directory check
  }

  // The two rows with the file missing expect the same box, so the check depends on the file and
  // not on how the dialog was closed.
  void bbsDialogChecksTheDataDirectory_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("present");
    QTest::newRow("OK, missing") << true << false;
    QTest::newRow("Cancel, missing") << false << false;
    QTest::newRow("OK, present") << true << true;
  }
  void bbsDialogChecksTheDataDirectory() {
    QFETCH(bool, ok);
    QFETCH(bool, present);
    dlgtest::SettingsDir settings;
    QTemporaryDir data;
    if (present) {
      // Opening for writing creates an empty file, so its mere presence satisfies the check. In
      // the other rows "/gone" is appended below, so the directory itself does not exist either.
      QFile f(data.path() + "/system.qrd");
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    std::string dir = data.path().toStdString() + (present ? "" : "/gone");
    settings.Write("[SYSTEM]\nQRDDir=" + dir + "\n");
    ScriptedHost host;
    // Starts at -1 so that the comparison with 0 also fails if the callback never ran.
    int boxes_while_open = -1;
    WhenModal([&](ui::TemplateDialog& d) {
      boxes_while_open = static_cast<int>(host.boxes.size());
      dlgtest::Click(d, ok ? 1 : 2);
    });
    OpenSettingsDialog(host, owner_.get(), SettingsDialogKind::kBBS);
    // The box comes only after the dialog has closed.
    QCOMPARE(boxes_while_open, 0);
    if (present) {
      QVERIFY(host.boxes.empty());
      return;
    }
    QCOMPARE(host.boxes.size(), size_t(1));
    QCOMPARE(host.boxes[0].text, std::string(kReminder));
    QCOMPARE(host.boxes[0].caption, dir + "/system.qrd");
    QCOMPARE(host.boxes[0].icon, BoxIcon::kInformation);
  }

  // Unlike the settings dialogs, the about box ignores the busy flag.
  void aboutBoxOpensWhileBusy() {
    run_state.busy_flag = 1;
    QString caption;
    QStringList texts;
    QPoint at, want_at = DialogUnitsFrom(*owner_, 50, 50);
    bool has_icon = false;
    bool closed_by_ok = false;
    WhenModal([&](ui::TemplateDialog& d) {
      caption = d.windowTitle();
      at = d.pos();
      for (QLabel* l : d.findChildren<QLabel*>()) {
        if (!l->pixmap().isNull()) has_icon = true;
        else if (!l->text().isEmpty()) texts << l->text();
      }
      dlgtest::Click(d, 1);
      // Read before WhenModal can reject the dialog, so it tells whether OK itself closed the box.
      closed_by_ok = !d.isVisible();
    });
    RunAboutBox(owner_.get());
    QCOMPARE(caption, QString("Lord Morvek"));
    QCOMPARE(at, want_at);
    QVERIFY(closed_by_ok);
    QVERIFY(texts.contains("Lord Morvek, the Velmoran  version 3.0"));
    QVERIFY(texts.contains("System Event software for the Vandrel BBS system"));
    // Labels with a picture or without text were left out of the list, so exactly four text lines
    // remain.
    QCOMPARE(texts.size(), 4);
    Q_UNUSED(has_icon);  // MORVEK2 is registered by the program, not by this test
  }

  void helpOpensOneViewerAtItsTopics() {
    HelpViewer::ShowContents(owner_.get());
    HelpViewer* viewer = HelpViewer::Current();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->Anchor(), std::string("contents"));
    QVERIFY(viewer->Browser()->toPlainText().contains("Contents"));
    HelpViewer::ShowContext(owner_.get(), 3125);
    QCOMPARE(HelpViewer::Current(), viewer);
    QCOMPARE(viewer->Anchor(), std::string("context3125"));
    HelpViewer::ShowContext(owner_.get(), 3120);
    QCOMPARE(viewer->Anchor(), std::string("context3120"));
    HelpViewer::ShowUsingHelp(owner_.get());
    QCOMPARE(HelpViewer::Current(), viewer);
    QCOMPARE(viewer->Anchor(), std::string("usinghelp"));
    QVERIFY(viewer->Browser()->toPlainText().contains("Using help"));
    // Closed by the user, asked again: a new window.
    viewer->close();
    // Waits in the event loop until the closed viewer is no longer the current one. The old
    // pointer must not be used after this. Quit below, in contrast, has to take effect at once.
    QTRY_VERIFY(!HelpViewer::Current());
    HelpViewer::ShowContents(owner_.get());
    QVERIFY(HelpViewer::Current());
    HelpViewer::Quit();
    QVERIFY(!HelpViewer::Current());
  }

  void helpDocumentHasEveryTopic() {
    QFile f(QString::fromStdString(HelpViewer::HelpFile()));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QString html = QString::fromUtf8(f.readAll());
    for (const char* anchor : {"contents", "context3120", "context3125"})
      QVERIFY2(html.contains(QString("name=\"%1\"").arg(anchor)), anchor);
    // Every link within the document leads to an anchor it has.
    QRegularExpression link("href=\"#([^\"]+)\"");
    for (auto it = link.globalMatch(html); it.hasNext();) {
      // The captured part leaves out the "#": href="#contents" gives "contents", and the document
      // must then hold name="contents".
      QString target = it.next().captured(1);
      QVERIFY2(html.contains("name=\"" + target + "\""), qPrintable(target));
    }
  }

  void helpThatCannotBeFound_data() {
    QTest::addColumn<bool>("file");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("says");
    QTest::newRow("no file") << false << 3120 << "could not be opened";
    QTest::newRow("no such context") << true << 4711 << "no topic for context number 4711";
  }
  void helpThatCannotBeFound() {
    QFETCH(bool, file);
    QFETCH(int, context);
    QFETCH(QString, says);
    // The parent directory does not exist, so opening the file must fail. The viewer still opens,
    // and its text explains what is missing.
    if (!file) HelpViewer::SetHelpFile(QDir::tempPath().toStdString() + "/no-such-dir/MORVEK.HLP");
    HelpViewer::ShowContext(owner_.get(), context);
    QCOMPARE(HelpViewer::Current()->Anchor(), std::string("missing"));
    QVERIFY(HelpViewer::Current()->Browser()->toPlainText().contains(says));
  }
};

QTEST_MAIN(OpenersTest)
#include "openers_test.moc"
