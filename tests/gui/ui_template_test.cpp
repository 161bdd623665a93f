// The template layer: dialog units, controls by id, radio groups, edit limits, Tab order,
// the dialog pattern.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ui/dialog_units.h"
#include "ui/template_dialog.h"
#include "ui/template_widget.h"

namespace {

// Checks how one constant template turns into live Qt widgets: placement, text by id, check
// states, typing limits, focus order and the results of a modal dialog. Each test that needs
// widgets builds its own TemplateWidget or dialog, so no widget state passes from one test to the
// next. What they share is this table, and some tests rely on its order as well as its ids:
// Widgets() is indexed by row, so inserting or moving a row shifts what Widgets()[1] and
// Widgets()[8] mean.
constexpr ui::Control kControls[] = {
    {100, ui::Kind::kTextRight, "first", ui::kShaded, 10, 10, 60, 10},
    {100, ui::Kind::kTextLeft, "same id, never reached", ui::kPlain, 10, 20, 60, 10},
    {101, ui::Kind::kEdit, "", ui::kPlain, 10, 30, 25, 12},
    {102, ui::Kind::kEdit, "", ui::kScroll | ui::kUppercase, 40, 30, 25, 12},
    {103, ui::Kind::kCheckBox, "&Check", ui::kPlain, 10, 46, 60, 10},
    {110, ui::Kind::kRadio, "a", ui::kPlain, 10, 60, 30, 10},
    {111, ui::Kind::kRadio, "b", ui::kPlain, 10, 70, 30, 10},
    {112, ui::Kind::kRadio, "c", ui::kGroup, 10, 80, 30, 10},
    {-1, ui::Kind::kSunkenFrame, "", ui::kPlain, 4, 4, 120, 90},
    {1, ui::Kind::kPictureButton, "", ui::kDefault, 10, 100, 37, 25},
    {2, ui::Kind::kPictureButton, "", ui::kPlain, 60, 100, 37, 25},
    {120, ui::Kind::kCheckBox, "other", ui::kDisabled, 70, 46, 40, 10},
};
// 20, 20 is the position and 130 by 130 the size, all in dialog units; the geometry and dialog
// tests repeat these numbers.
constexpr ui::Template kTemplate{"TESTDLG", "Test", 20, 20, 130, 130, kControls};

class UiTemplateTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this before unitsToPixels, pairing them by the _data suffix, then calls that slot
  // once per row.
  void unitsToPixels_data() {
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("cy");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    QTest::newRow("6x13 exact") << 6 << 13 << 4 << 8 << 6 << 13;
    // A horizontal unit is a quarter of cx and a vertical one an eighth of cy: 210 * 6 / 4 = 315
    // and 112 * 13 / 8 = 182.
    QTest::newRow("6x13 rounds half up") << 6 << 13 << 210 << 112 << 315 << 182;
    // 210 * 7 / 4 = 367.5, which must become 368; truncating would give 367.
    QTest::newRow("7x16") << 7 << 16 << 210 << 112 << 368 << 224;
    QTest::newRow("rounds 1.5 up") << 6 << 12 << 1 << 1 << 2 << 2;
    QTest::newRow("zero") << 6 << 13 << 0 << 0 << 0 << 0;
  }
  void unitsToPixels() {
    QFETCH(int, cx);
    QFETCH(int, cy);
    QFETCH(int, x);
    QFETCH(int, y);
    ui::BaseUnits units{cx, cy};
    // QTEST fetches the expected value from the named column itself, so px and py need no QFETCH.
    QTEST(ui::UnitsToPixelsX(x, units), "px");
    QTEST(ui::UnitsToPixelsY(y, units), "py");
  }

  void controlsSitWhereTheTemplateSays() {
    ui::TemplateWidget w(kTemplate);
    ui::BaseUnits units = w.Units();
    // With zero units both sides of the comparisons below could be zero and agree without proving
    // anything.
    QVERIFY(units.cx > 0 && units.cy > 0);
    QCOMPARE(w.size(), QSize(ui::UnitsToPixelsX(130, units), ui::UnitsToPixelsY(130, units)));
    for (size_t i = 0; i < std::size(kControls); ++i) {
      const ui::Control& c = kControls[i];
      // Widgets are taken by row, not by id, because id 100 occurs twice and Item() reaches just
      // the first.
      QCOMPARE(w.Widgets()[i]->geometry(), ui::UnitsToPixels(c.x, c.y, c.cx, c.cy, units));
    }
  }

  void textsById() {
    ui::TemplateWidget w(kTemplate);
    // The first control with an id is the one reached.
    QCOMPARE(w.GetItemText(100), std::string("first"));
    w.SetItemText(100, "compressing USER.QRD...\r12%");
    QCOMPARE(w.GetItemText(100), std::string("compressing USER.QRD...\r12%"));
    auto* label = qobject_cast<QLabel*>(w.Item(100));
    // The label shows a line feed where the caller wrote a carriage return, while GetItemText
    // above gives back the text as it was set.
    QCOMPARE(label->text(), QString("compressing USER.QRD...\n12%"));
    QCOMPARE(qobject_cast<QLabel*>(w.Widgets()[1])->text(), QString("same id, never reached"));
    w.SetItemText(101, "999");
    QCOMPARE(qobject_cast<QLineEdit*>(w.Item(101))->text(), QString("999"));
    QCOMPARE(w.GetItemText(101), std::string("999"));
    QCOMPARE(w.GetItemText(4711), std::string());
    QVERIFY(w.Item(4711) == nullptr);
    w.SetItemText(4711, "ignored");  // unknown ids are ignored
  }

  void checksAndRadioGroups() {
    ui::TemplateWidget w(kTemplate);
    w.CheckButton(103, true);
    QVERIFY(w.IsButtonChecked(103));
    w.CheckButton(110, true);
    w.CheckButton(112, true);  // its own group: 110 stays
    QVERIFY(w.IsButtonChecked(110));
    w.CheckButton(111, true);  // same group as 110
    QVERIFY(!w.IsButtonChecked(110));
    QVERIFY(w.IsButtonChecked(111));
    QVERIFY(w.IsButtonChecked(112));
    w.CheckButton(111, false);  // an exclusive group may still be cleared by code
    QVERIFY(!w.IsButtonChecked(111));
    // Clearing 111 leaves the whole group empty; it does not bring back the earlier choice.
    QVERIFY(!w.IsButtonChecked(110));
    // A click selects one and clears its partner.
    w.show();
    // The group is empty here, so 110 is clicked first to give the click on 111 a partner to
    // clear.
    QTest::mouseClick(w.Item(110), Qt::LeftButton);
    QTest::mouseClick(w.Item(111), Qt::LeftButton);
    QVERIFY(!w.IsButtonChecked(110));
    QVERIFY(w.IsButtonChecked(111));
    QVERIFY(!w.IsButtonChecked(101));  // not a button
  }

  void enabling() {
    ui::TemplateWidget w(kTemplate);
    QVERIFY(!w.IsItemEnabled(120));
    w.EnableItem(120, true);
    QVERIFY(w.IsItemEnabled(120));
    w.EnableItem(101, false);
    QVERIFY(!w.IsItemEnabled(101));
    w.SetItemText(101, "kept");  // a greyed field keeps and takes its text
    QCOMPARE(w.GetItemText(101), std::string("kept"));
  }

  void editLimits() {
    ui::TemplateWidget w(kTemplate);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* narrow = qobject_cast<QLineEdit*>(w.Item(101));
    QTest::keyClicks(narrow, QString(40, QLatin1Char('8')));
    QVERIFY(narrow->text().size() > 0);
    // The exact count depends on the font, so the test only brackets it between 1 and 39.
    QVERIFY(narrow->text().size() < 40);  // typing stopped at the field's width
    QTest::keyClick(narrow, Qt::Key_Backspace);  // deleting still works
    QTest::keyClick(narrow, Qt::Key_Backspace);
    // A longer text set by code is kept whole and can be shortened.
    w.SetItemText(101, std::string(40, '7'));
    QCOMPARE(w.GetItemText(101).size(), size_t(40));
    narrow->setCursorPosition(40);
    QTest::keyClick(narrow, Qt::Key_Backspace);
    // The 39 characters left are still wider than the field, so the width limit must let a
    // deletion through even when its result does not fit.
    QCOMPARE(w.GetItemText(101).size(), size_t(39));

    auto* wide = qobject_cast<QLineEdit*>(w.Item(102));
    QTest::keyClicks(wide, "c:\\vandr\\data\\and a long tail that scrolls");
    // This field is as wide as 101, but kScroll lifts the width limit and kUppercase changes the
    // letters as they are typed.
    QCOMPARE(wide->text(), QString("C:\\VANDR\\DATA\\AND A LONG TAIL THAT SCROLLS"));
  }

  void tabOrderIsTableOrder() {
    ui::TemplateWidget w(kTemplate);
    QList<QWidget*> expected = {w.Item(101), w.Item(102), w.Item(103), w.Item(110),
                                w.Item(111), w.Item(112), w.Item(1), w.Item(2)};
    for (int i = 0; i + 1 < expected.size(); ++i) {
      // The focus chain also holds widgets that take no focus, such as the frame between 112 and
      // 1, so those are stepped over before comparing.
      QWidget* next = expected[i]->nextInFocusChain();
      while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
      QCOMPARE(next, expected[i + 1]);
    }
  }

  void firstControlOnTop() {
    ui::TemplateWidget w(kTemplate);
    // The frame listed after the texts lies beneath them; clicks pass through frames.
    QObjectList kids = w.children();
    // Qt keeps child widgets in stacking order, the last on top, so a lower index means further
    // beneath.
    QVERIFY(kids.indexOf(w.Widgets()[8]) < kids.indexOf(w.Widgets()[0]));
    QVERIFY(w.Widgets()[8]->testAttribute(Qt::WA_TransparentForMouseEvents));
  }

  void dialogPattern() {
    // Counts the calls to the dialog's hooks. Command does not pass on to the base, while Ok does,
    // so that accepting still takes its normal course.
    struct Dialog : ui::TemplateDialog {
      using TemplateDialog::TemplateDialog;
      int setups = 0, oks = 0;
      std::vector<int> commands;
      void SetupWindow() override { ++setups; SetItemText(101, "loaded"); }
      void Ok() override { ++oks; TemplateDialog::Ok(); }
      void Command(int id) override { commands.push_back(id); }
    };
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    {
      Dialog d(kTemplate, &owner);
      // Execute blocks until the dialog ends, so the clicks are queued beforehand and run from its
      // event loop.
      QTimer::singleShot(0, &d, [&d] {
        QTest::mouseClick(d.Item(103), Qt::LeftButton);
        QTest::mouseClick(d.Item(1), Qt::LeftButton);
      });
      QCOMPARE(d.Execute(), ui::kResultOk);
      // A virtual call made by the base constructor could not reach this override, so the setup
      // must run after construction, and only once.
      QCOMPARE(d.setups, 1);
      QCOMPARE(d.oks, 1);
      QCOMPARE(d.GetItemText(101), std::string("loaded"));
      // Button 1 arrives through Ok and not through Command, so the check box is the one id
      // recorded.
      QCOMPARE(d.commands, std::vector<int>{103});
      QVERIFY(d.IsButtonChecked(103));
      QCOMPARE(d.windowTitle(), QString("Test"));
      // 20, 20 dialog units from the owner's client area.
      QPoint expected = owner.mapToGlobal(
          QPoint(ui::UnitsToPixelsX(20, d.Units()), ui::UnitsToPixelsY(20, d.Units())));
      // With 6x13 units, for example, the offset is 30 pixels across and 33 down, 32.5 rounded up.
      QCOMPARE(d.pos(), expected);
    }
    {
      Dialog d(kTemplate, &owner);
      QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
      // Escape gives the same result as button 2 below, and Ok is never called.
      QCOMPARE(d.Execute(), ui::kResultCancel);
      QCOMPARE(d.oks, 0);
    }
    {
      Dialog d(kTemplate, &owner);
      QTimer::singleShot(0, &d, [&d] { QTest::mouseClick(d.Item(2), Qt::LeftButton); });
      QCOMPARE(d.Execute(), ui::kResultCancel);
    }
  }
};

}  // namespace

// The test class is defined in this source file, so the moc output included below has to supply
// its meta-object code.
QTEST_MAIN(UiTemplateTest)
#include "ui_template_test.moc"
