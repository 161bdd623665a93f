// Message boxes and their test seam, menus from tables, drawn faces, the single-instance
// lock.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "ui/icons.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/single_instance.h"
#include "ui/window_rect.h"

namespace {

// Presses the button with this text in the modal box once it is open.
void PressWhenOpen(const QString& text) {
  // The zero timer is queued before the box exists and fires in the event loop that the modal box
  // runs. So this must be called before ui::MessageBox, which blocks until a button is pressed.
  QTimer::singleShot(0, [text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    for (QAbstractButton* b : box->buttons())
      if (b->text().remove('&') == text) b->click();
  });
}

// The first number is the depth: 0 sits on the menu bar, and a deeper entry belongs to the nearest
// shallower one above it. An entry without an id opens a menu, or is a separator when its text is
// empty.
constexpr ui::MenuEntry kMenu[] = {
    {0, "&File"},
    {1, "E&xit", 11},
    {0, "&Deep"},
    {1, "&One", 21},
    {1, ""},
    {1, "&Sub"},
    {2, "&Two", 22},
    {1, "&Three", 23},
};

class UiBoxMenuTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this after each test function and each data row, so a script set up by one test
  // is not carried into the next.
  void cleanup() { ui::ResetBoxScript(); }

  void scriptedAnswersAreTakenInOrder() {
    std::vector<ui::BoxRecord> seen;
    // The observer holds a reference to the local vector, so it must not be called after this
    // function returns.
    ui::SetBoxObserver([&seen](const ui::BoxRecord& r) { seen.push_back(r); });
    ui::SetNextAnswer(ui::BoxAnswer::kYes);
    ui::SetNextAnswer(ui::BoxAnswer::kRetry);
    QWidget owner;
    QCOMPARE(ui::MessageBox(&owner, "a\rb", "Title", ui::BoxIcon::kStop, ui::BoxButtons::kYesNo),
             ui::BoxAnswer::kYes);
    QCOMPARE(
        ui::MessageBox(nullptr, "c", "T2", ui::BoxIcon::kQuestion, ui::BoxButtons::kRetryCancel),
        ui::BoxAnswer::kRetry);
    // Both queued answers were used up, one per call and first in, first out, without a button
    // being pressed.
    QCOMPARE(ui::PendingAnswers(), 0);
    QCOMPARE(seen.size(), size_t(2));
    // The record keeps the caller's text as passed, with the bare \r; the real box shows line
    // breaks converted.
    QCOMPARE(seen[0].text, std::string("a\rb"));
    QCOMPARE(seen[0].caption, std::string("Title"));
    QVERIFY(seen[0].icon == ui::BoxIcon::kStop);
    QVERIFY(seen[0].buttons == ui::BoxButtons::kYesNo);
    QCOMPARE(seen[0].owner, &owner);
    QVERIFY(seen[1].owner == nullptr);
  }

  void realBoxShowsTextAndAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(ui::BoxButtons::kOk) << "OK" << int(ui::BoxAnswer::kOk);
    QTest::newRow("yes") << int(ui::BoxButtons::kYesNo) << "Yes" << int(ui::BoxAnswer::kYes);
    QTest::newRow("no") << int(ui::BoxButtons::kYesNo) << "No" << int(ui::BoxAnswer::kNo);
    QTest::newRow("retry") << int(ui::BoxButtons::kRetryCancel) << "Retry"
                           << int(ui::BoxAnswer::kRetry);
    QTest::newRow("cancel") << int(ui::BoxButtons::kRetryCancel) << "Cancel"
                            << int(ui::BoxAnswer::kCancel);
  }
  void realBoxShowsTextAndAnswers() {
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QString text;
    QString caption;
    // Queued ahead of the press, because the click closes the box and its text has to be read
    // first. If no box is open, both strings stay empty and the comparisons below fail.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      text = box->text();
      caption = box->windowTitle();
    });
    PressWhenOpen(press);
    ui::BoxAnswer a = ui::MessageBox(nullptr, "line one\rline two\r\nthree", "Caption",
                                     ui::BoxIcon::kInformation, ui::BoxButtons(buttons));
    QFETCH(int, answer);
    QCOMPARE(int(a), answer);
    // A lone \r and the pair \r\n each become one \n, so the text has three lines and no blank one
    // between them.
    QCOMPARE(text, QString("line one\nline two\nthree"));
    QCOMPARE(caption, QString("Caption"));
  }

  void escapeGivesTheSafeAnswer() {
    QTimer::singleShot(0, [] {
      QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    // This box has no Cancel button, so Escape has to come back as No and not as Yes.
    QCOMPARE(ui::MessageBox(nullptr, "q", "c", ui::BoxIcon::kStop, ui::BoxButtons::kYesNo),
             ui::BoxAnswer::kNo);
  }

  void menuFromTable() {
    QMainWindow window;
    std::vector<int> chosen;
    auto actions = ui::BuildMenuBar(window.menuBar(), kMenu,
                                    [&chosen](int id) { chosen.push_back(id); });
    // Only entries with an id are returned, keyed by that id: 11, 21, 22 and 23. Menus and the
    // separator are left out.
    QCOMPARE(actions.size(), size_t(4));
    QList<QAction*> bar = window.menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->text(), QString("&File"));
    QMenu* deep = bar[1]->menu();
    QList<QAction*> items = deep->actions();
    // One, the separator, Sub and Three; Two is at depth 2 and so counts in Sub's own menu.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0]->text(), QString("&One"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->menu()->actions().at(0), actions[22]);
    QCOMPARE(items[3], actions[23]);  // back at depth 1 after the submenu
    // Triggering runs the callback at once, so the ids are collected in trigger order, not table
    // order.
    actions[22]->trigger();
    actions[11]->trigger();
    QCOMPARE(chosen, (std::vector<int>{22, 11}));
  }

  void drawnIcons() {
    ui::RegisterIcon("TestIcon", [](QPainter& p, const QRect& r) { p.fillRect(r, Qt::red); });
    // Registered as "TestIcon" but found in capitals and in lower case: the lookup ignores case.
    QVERIFY(ui::HasIcon("TESTICON"));
    QCOMPARE(ui::IconPixmap("testicon", 32).size(), QSize(32, 32));
    QCOMPARE(ui::IconPixmap("testicon", 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    QVERIFY(ui::IconPixmap("nothing").isNull());
    QImage ok = ui::ButtonFace(ui::kIdOk, "", QSize(50, 36), true).toImage();
    QImage grey = ui::ButtonFace(ui::kIdOk, "", QSize(50, 36), false).toImage();
    QVERIFY(ok != grey);
    // The word under a glyph is drawn alike under each: the Help face's bold "?" does not
    // make its caption bold.
    const QSize face(60, 40);
    // The bottom 15 rows of the 40-pixel face (25 + 15 = 40), which leaves the differing glyphs
    // above out of the comparison.
    const QRect caption(0, 25, 60, 15);
    QImage help = ui::ButtonFace(ui::kIdHelp, "Word", face, true).toImage().copy(caption);
    QImage cancel = ui::ButtonFace(ui::kIdCancel, "Word", face, true).toImage().copy(caption);
    QCOMPARE(help, cancel);
  }

  void singleInstance() {
    QTemporaryDir tmp;
    QString dir = tmp.path() + "/inst";
    QString key = ui::SingleInstance::KeyFor("morvek", tmp.path());
    QVERIFY(key.startsWith("morvek-"));
    // A trailing slash does not change the key, so one directory spelled both ways counts as one
    // installation.
    QCOMPARE(key, ui::SingleInstance::KeyFor("morvek", tmp.path() + "/"));
    QVERIFY(key != ui::SingleInstance::KeyFor("morvek", tmp.path() + "/x"));

    QByteArray got;
    ui::SingleInstance first(key, dir);
    // The handler writes to got, which is declared before first and therefore outlives it.
    QCOMPARE(first.Acquire("centre", [&got](const QByteArray& m) { got = m; }),
             ui::SingleInstance::Result::kFirst);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
    // The directory did not exist before Acquire, which creates it with access for the owner
    // alone. The mask drops the file type bits from st_mode.
    QCOMPARE(int(st.st_mode & 0777), 0700);
    {
      ui::SingleInstance second(key, dir);
      // The second instance needs no handler, since it only passes its message on to the first and
      // reports kRunning.
      QCOMPARE(second.Acquire("centre", nullptr), ui::SingleInstance::Result::kRunning);
    }
    // Delivery needs the event loop of this same process, so the check retries while events are
    // processed.
    QTRY_COMPARE(got, QByteArray("centre"));

    // Another installation (another key) is its own first instance.
    ui::SingleInstance other(ui::SingleInstance::KeyFor("morvek", dir), dir);
    // It shares the directory with first, which is still held, so the key alone separates
    // installations.
    QCOMPARE(other.Acquire("centre", nullptr), ui::SingleInstance::Result::kFirst);
  }

  void singleInstanceRefusesAnOpenDirectory() {
    QTemporaryDir tmp;
    QString dir = tmp.path() + "/open";
    QVERIFY(QDir().mkdir(dir));
    ::chmod(QFile::encodeName(dir).constData(), 0777);
    // The directory already exists with write access for everyone, so Acquire fails and gives the
    // reason through Error() instead of becoming the first instance.
    ui::SingleInstance s("morvek-x", dir);
    QCOMPARE(s.Acquire("centre", nullptr), ui::SingleInstance::Result::kFailed);
    QVERIFY(s.Error().contains("others can write"));
  }

  void windowRectIsOuterWithExclusiveCorner() {
    QWidget w;
    // Position and size go in, but corners come out: right is -20 + 377 = 357 and bottom is 30 +
    // 246 = 276, each one past the last pixel.
    ui::MoveWindow(&w, -20, 30, 377, 246);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The frame is known once the window shows; the outer rectangle is then as asked.
    QTRY_COMPARE(ui::GetWindowRect(&w), (ui::WinRect{-20, 30, 357, 276}));
    ui::MoveWindow(&w, 5, 6, 300, 200);
    // Compared without a retry: once the window is shown, a move is reflected at once, here 5 +
    // 300 = 305 and 6 + 200 = 206.
    QCOMPARE(ui::GetWindowRect(&w), (ui::WinRect{5, 6, 305, 206}));
  }
};

}  // namespace

// Supplies main with the QApplication that the widgets need; the .moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(UiBoxMenuTest)
#include "ui_box_menu_test.moc"
