// The System Events dialog: its defaults on a fresh file and what OK stores, Cancel,
// the enabling rules of its six switches, the Add/Subtract pair and the age limits.
#include <QLineEdit>
#include <QTest>

#include "morvek/dialogs/sysevent_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/message_box.h"

namespace id = morvek::sysevent_ids;

using namespace morvek;
using dlgtest::Click;

namespace {

// The file after OK on a fresh file: every key, in saving order, with the dialog's defaults.
const std::vector<std::string> kFreshSaved = dlgtest::Expect(
    "EVENTS", {{"PurgLog", "No"},       {"PurgLogAge", "999"},  {"PurgRMail", "No"},
               {"PurgRMailAge", "999"}, {"PurgUMail", "No"},    {"PurgUMailAge", "999"},
               {"PurgNoCall", "No"},    {"PurgAWOL", "999"},    {"ExpMemChek", "No"},
               {"ExpMemCFlag", ""},     {"ExpMemSFlag", ""},    {"ExpMemTimeDay", ""},
               {"ExpMemNuFRatio", ""},  {"ExpMemNuBRatio", ""}, {"ExpMemNuBLimit", ""},
               {"AddModToExp", "No"},   {"ModExpDays", "0"},    {"RunProg", "No"},
               {"RunProgName", ""},     {"RunProgMin", "No"}});

// All switches are off, but the ages, flags, ratios and limits behind them differ from the
// defaults. A greyed field that fell back to its default when loading or saving would therefore
// show up.
const char kStored[] =
    "[EVENTS]\nPurgLog=No\nPurgLogAge=30\nPurgRMail=No\nPurgRMailAge=14\nPurgUMail=No\n"
    "PurgUMailAge=60\nPurgNoCall=No\nPurgAWOL=180\nExpMemChek=No\nExpMemCFlag=MEMBER\n"
    "ExpMemSFlag=GUEST\nExpMemTimeDay=30\nExpMemNuFRatio=5\nExpMemNuBRatio=6\n"
    "ExpMemNuBLimit=100000\nAddModToExp=Yes\nModExpDays=7\nRunProg=No\n"
    "RunProgName=/usr/local/bin/pack --all\nRunProgMin=No\n";

}  // namespace

// Lets a std::vector<int> travel in a QVariant, as the "dependents" column needs. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(std::vector<int>)

class SysEventDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    // The loop variable has the same name as the namespace alias. This compiles because a name in
    // front of "::" is looked up among namespaces and types only, so the variable does not hide
    // the alias.
    for (int id : {id::kPurgLog, id::kPurgRMail, id::kPurgUMail, id::kPurgNoCall, id::kExpMemChek,
                   id::kRunProg, id::kRunProgMin})
      QVERIFY(!d.IsButtonChecked(id));
    for (int id : {id::kPurgLogAge, id::kPurgRMailAge, id::kPurgUMailAge, id::kPurgAWOL})
      QCOMPARE(d.GetItemText(id), std::string("999"));
    for (int id : {id::kExpMemCFlag, id::kExpMemSFlag, id::kExpMemTimeDay, id::kExpMemNuFRatio,
                   id::kExpMemNuBRatio, id::kExpMemNuBLimit, id::kRunProgName})
      QCOMPARE(d.GetItemText(id), std::string());
    QCOMPARE(d.GetItemText(id::kModExpDays), std::string("0"));
    QVERIFY(!d.IsButtonChecked(id::kAdd));
    QVERIFY(d.IsButtonChecked(id::kSubtract));  // Subtract: the dialog's "No", not the run's "Yes"
    Click(d, 1);
    // Compares the whole list, so an extra key, a missing one or a change in the saving order
    // fails as well.
    QCOMPARE(settings.Entries(), kFreshSaved);
    QCOMPARE(d.result(), ui::kResultOk);
  }

  void closingWithoutOkWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close button") << 2;
  }
  // The edits come first, so that any write on closing would change the bytes. The log switch is
  // turned on before its age field is typed into, because the field is greyed while the switch is
  // off.
  void closingWithoutOkWritesNothing() {
    QFETCH(int, how);
    dlgtest::SettingsDir settings;
    settings.Write(kStored);
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kPurgLog);
    Click(d, id::kSubtract);
    dlgtest::Type(d, id::kPurgLogAge, "1");
    if (how == 0) Click(d, 2);
    else if (how == 1) dlgtest::PressEscape(d);
    else d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), ui::kResultCancel);
    QCOMPARE(settings.Bytes(), std::string(kStored));
  }

  // The dependents include the plain texts beside the fields, which have to be greyed together
  // with them.
  void switchEnablesItsControls_data() {
    QTest::addColumn<int>("master");
    QTest::addColumn<std::vector<int>>("dependents");
    QTest::newRow("call log") << id::kPurgLog
                              << std::vector<int>{id::kPurgLogAge, id::kLogAgeText,
                                                  id::kLogDaysText};
    QTest::newRow("read mail") << id::kPurgRMail
                               << std::vector<int>{id::kPurgRMailAge, id::kReadMailAgeText,
                                                   id::kReadMailDaysText};
    QTest::newRow("unread mail") << id::kPurgUMail
                                 << std::vector<int>{id::kPurgUMailAge, id::kUnreadMailAgeText,
                                                     id::kUnreadMailDaysText};
    QTest::newRow("inactive") << id::kPurgNoCall
                              << std::vector<int>{id::kPurgAWOL, id::kNoCallsText,
                                                  id::kNoCallsDaysText};
    // The largest group: the expiration switch also governs the Add/Subtract pair and the suffixes
    // behind the two ratios.
    QTest::newRow("expired") << id::kExpMemChek << std::vector<int>{id::kExpMemCFlag,
                                                                    id::kExpMemSFlag,
                                                                    id::kExpMemTimeDay,
                                                                    id::kExpMemNuFRatio,
                                                                    id::kExpMemNuBRatio,
                                                                    id::kExpMemNuBLimit,
                                                                    id::kAdd,
                                                                    id::kSubtract,
                                                                    id::kModExpDays,
                                                                    id::kRemoveFlagsText,
                                                                    id::kSetFlagsText,
                                                                    id::kTimePerDayText,
                                                                    id::kBytesPerDayText,
                                                                    id::kFileRatioText,
                                                                    id::kByteRatioText,
                                                                    id::kFileRatioSuffix,
                                                                    id::kByteRatioSuffix,
                                                                    id::kExpirationDaysText};
    QTest::newRow("external") << id::kRunProg
                              << std::vector<int>{id::kRunProgName, id::kRunProgMin,
                                                  id::kProgramText};
  }
  // Takes the dialog through off, on and off again for one switch, starting from a file with all
  // six off.
  void switchEnablesItsControls() {
    QFETCH(int, master);
    QFETCH(std::vector<int>, dependents);
    dlgtest::SettingsDir settings;
    settings.Write(kStored);
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    // All six switches off: only they and the buttons are enabled, greyed fields keep values.
    for (int id : dependents) QVERIFY2(!d.IsItemEnabled(id), std::to_string(id).c_str());
    for (int id : {id::kPurgLog, id::kPurgRMail, id::kPurgUMail, id::kPurgNoCall, id::kExpMemChek,
                   id::kRunProg, ui::kIdOk, ui::kIdCancel, ui::kIdHelp})
      QVERIFY(d.IsItemEnabled(id));
    QCOMPARE(d.GetItemText(id::kRunProgName), std::string("/usr/local/bin/pack --all"));
    // A click on the switch has to enable its controls at once, without OK or reopening the
    // dialog.
    Click(d, master);
    for (int id : dependents) QVERIFY2(d.IsItemEnabled(id), std::to_string(id).c_str());
    // The other switches' controls stay greyed.
    int others = 0;
    // One field stands for each of the six switches. The one that belongs to the clicked switch is
    // found among the dependents and skipped; for the call log that is kPurgLogAge.
    for (int id : {id::kPurgLogAge, id::kPurgRMailAge, id::kPurgUMailAge, id::kPurgAWOL,
                   id::kExpMemCFlag, id::kRunProgName}) {
      if (std::find(dependents.begin(), dependents.end(), id) == dependents.end()) {
        QVERIFY(!d.IsItemEnabled(id));
        ++others;
      }
    }
    // Makes sure that the loop skipped exactly one field, so that five were really checked. A
    // field missing from a row's dependents would give six.
    QCOMPARE(others, 5);
    Click(d, master);
    // Switching off has to grey the controls again, not just leave them as they were last set.
    for (int id : dependents) QVERIFY(!d.IsItemEnabled(id));
  }

  // A switch decides whether its fields can be edited, not whether they are saved. Settings
  // therefore survive while their event is turned off.
  void greyedFieldsAreSaved() {
    dlgtest::SettingsDir settings;
    settings.Write(kStored);
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kExpMemChek);
    // Typed while the field is enabled, then greyed by the next click; the new text must be stored
    // and not the old "MEMBER".
    dlgtest::Type(d, id::kExpMemCFlag, "MEMBER VIP");
    Click(d, id::kExpMemChek);  // switched off again while edited
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    // A count of exactly 1 also rules out that saving appends a second line for a key the file
    // already has.
    QVERIFY(std::count(entries.begin(), entries.end(), "EVENTS ExpMemChek=No") == 1);
    QVERIFY(std::count(entries.begin(), entries.end(), "EVENTS ExpMemCFlag=MEMBER VIP") == 1);
    QVERIFY(std::count(entries.begin(), entries.end(), "EVENTS AddModToExp=Yes") == 1);
    // This field was greyed the whole time and never touched, yet it is written with its stored
    // value.
    QVERIFY(std::count(entries.begin(), entries.end(), "EVENTS PurgAWOL=180") == 1);
  }

  // "yep" counts as Yes, so the stored word need not match exactly. "Add" holds neither a y nor an
  // n and leaves both buttons off. What is saved depends on the Add button alone, so both buttons
  // off gives "No".
  void addOrSubtract_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("subtract");
    QTest::addColumn<QString>("saved");
    QTest::newRow("Yes") << "Yes" << true << false << "Yes";
    QTest::newRow("lower-case y") << "yep" << true << false << "Yes";
    QTest::newRow("No") << "No" << false << true << "No";
    QTest::newRow("neither letter") << "Add" << false << false << "No";
    QTest::newRow("empty") << "" << false << false << "No";
  }
  void addOrSubtract() {
    QFETCH(QString, stored);
    QFETCH(bool, add);
    QFETCH(bool, subtract);
    QFETCH(QString, saved);
    dlgtest::SettingsDir settings;
    settings.Write("[EVENTS]\nAddModToExp=" + stored.toStdString() + "\n");
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.IsButtonChecked(id::kAdd), add);
    QCOMPARE(d.IsButtonChecked(id::kSubtract), subtract);
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    // The file held this key alone, so it stays in front of the keys that OK adds after it.
    QCOMPARE(entries.front(), "EVENTS AddModToExp=" + saved.toStdString());
  }

  void radioPairSelectsOneButton() {
    dlgtest::SettingsDir settings;
    // The expiration switch has to be on, or both buttons would be greyed.
    settings.Write("[EVENTS]\nExpMemChek=Yes\nAddModToExp=Yes\n");
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kSubtract);
    QVERIFY(!d.IsButtonChecked(id::kAdd));
    QVERIFY(d.IsButtonChecked(id::kSubtract));
  }

  // The ages are cut to 5 characters, while the flags and the program line may use 254.
  void savedLengths_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");
    QTest::newRow("log age") << id::kPurgLogAge << "PurgLogAge" << 5;
    QTest::newRow("read mail age") << id::kPurgRMailAge << "PurgRMailAge" << 5;
    QTest::newRow("unread mail age") << id::kPurgUMailAge << "PurgUMailAge" << 5;
    QTest::newRow("no calls for") << id::kPurgAWOL << "PurgAWOL" << 5;
    QTest::newRow("remove flags") << id::kExpMemCFlag << "ExpMemCFlag" << 254;
    QTest::newRow("program") << id::kRunProgName << "RunProgName" << 254;
  }
  // The text is cut when it is saved and not when it is loaded. An age field can show 254 sevens,
  // and OK then stores "77777"; for the flags and the program line all 254 are stored.
  void savedLengths() {
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(int, limit);
    dlgtest::SettingsDir settings;
    std::string longer(id::kPurgLog, '7');
    settings.Write("[EVENTS]\n" + key.toStdString() + "=" + longer + "\n");
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    // Loaded whole up to the room of 255; saved cut to the field's limit.
    QCOMPARE(d.GetItemText(id), std::string(254, '7'));
    // Nothing is typed before OK, so the limit must hold for values that come from the file as
    // well.
    Click(d, 1);
    std::string want = "EVENTS " + key.toStdString() + "=" + std::string(size_t(limit), '7');
    std::vector<std::string> entries = settings.Entries();
    QVERIFY2(std::count(entries.begin(), entries.end(), want) == 1, want.c_str());
  }

  // A setting takes one line of the file, so a line break inside a value would turn the rest into
  // a line of its own. Saving keeps what stands before the break: "MEMBER\r\nVIP" becomes
  // "MEMBER".
  void pastedLinesSaveTheFirstLine() {
    dlgtest::SettingsDir settings;
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    // The flags field is greyed until this switch is on.
    Click(d, id::kExpMemChek);
    auto* flags = qobject_cast<QLineEdit*>(d.Item(id::kExpMemCFlag));
    flags->clear();
    flags->insert("MEMBER\r\nVIP");  // as a paste inserts it
    ui::SetNextAnswer(ui::BoxAnswer::kOk);  // a refused write would show its box
    Click(d, 1);
    ui::ResetBoxScript();
    // The dialog stays open after a failed write, so its closing shows that the value was
    // accepted.
    QVERIFY(!d.isVisible());
    std::vector<std::string> entries = settings.Entries();
    QVERIFY(std::count(entries.begin(), entries.end(), "EVENTS ExpMemCFlag=MEMBER") == 1);
  }

  void fileThatCannotBeWrittenIsReported() {
    dlgtest::SettingsDir settings;
    settings.Write(kStored);
    settings.SetReadOnly(true);
    std::vector<ui::BoxRecord> boxes;
    ui::SetBoxObserver([&boxes](const ui::BoxRecord& r) { boxes.push_back(r); });
    // Answers the one box that the first OK brings up. The second OK below has no answer prepared,
    // because no box is expected then.
    ui::SetNextAnswer(ui::BoxAnswer::kOk);
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kPurgLog);
    Click(d, 1);
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0].caption, std::string("Settings not saved"));
    // The text names the file with its path, and a line break follows directly after the name.
    QVERIFY(boxes[0].text.find("/MORVEK.INI\r") != std::string::npos);
    QCOMPARE(boxes[0].icon, ui::BoxIcon::kStop);
    QCOMPARE(boxes[0].owner, static_cast<QWidget*>(&d));
    QVERIFY(d.isVisible());  // nothing lost: the values are still in the dialog
    QCOMPARE(settings.Bytes(), std::string(kStored));
    settings.SetReadOnly(false);
    // Nothing is entered again: the switch turned on before the failed OK is still on, so the same
    // press now stores PurgLog=Yes.
    Click(d, 1);
    QVERIFY(!d.isVisible());
    std::vector<std::string> entries = settings.Entries();
    QCOMPARE(entries.front(), std::string("EVENTS PurgLog=Yes"));
    ui::ResetBoxScript();
  }

  // Two kinds of field: the program line takes text longer than its visible width, while an age
  // field stops accepting characters once it is full.
  void longProgramLineScrolls() {
    dlgtest::SettingsDir settings;
    TCnfEvntDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kRunProg);
    std::string line = "/opt/bbs/bin/nightly-report --mail sysop@localhost --include-callers "
                       "--include-files --verbose";
    dlgtest::Type(d, id::kRunProgName, line);
    // Compares the whole line, so characters dropped at either end would be noticed.
    QCOMPARE(d.GetItemText(id::kRunProgName), line);
    // A fixed-width field takes no more than fits.
    Click(d, id::kPurgLog);
    dlgtest::Type(d, id::kPurgLogAge, "123456789012345");
    // Fifteen digits were typed and at least one must be refused. The exact number that fits is
    // left open.
    QVERIFY(d.GetItemText(id::kPurgLogAge).size() < 15);
  }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(SysEventDlgTest)
#include "sysevent_dlg_test.moc"
