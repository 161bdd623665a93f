// The Public Message Purge dialog: defaults and what OK stores, Cancel, enabling of the
// two purges, the Include/Exclude pair and lists stored as typed.
#include <QTest>

#include "morvek/dialogs/message_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace id = morvek::message_ids;

using namespace morvek;
using dlgtest::Click;

namespace {

// Tests the Public Message Purge dialog by loading settings into it, working its controls and
// reading back what was stored. The settings are in place before TCnfMessageDlg is built, because
// the dialog fills its controls from them. OK is item 1 and Cancel is item 2; after Cancel the
// stored bytes must equal this text, which differs from the defaults in its list, its ages and its
// first two switches.
const char kStored[] =
    "[EVENTS]\nPurgFilterMssg=Yes\nIncludeConfList=No\nMssgFilterList=3;7;12\n"
    "PurgFilterMssgAge=60\nPurgAllMssg=No\nPurgAllMssgAge=365\nSilenceInfidels=No\n";

}  // namespace

// Qt Test runs the private slots one after another, calling a slot that has a matching _data slot
// once per row.
class MessageDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfMessageDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(id::kPurgFilterMssg));
    QVERIFY(d.IsButtonChecked(id::kInclude));
    QVERIFY(!d.IsButtonChecked(id::kExclude));
    QCOMPARE(d.GetItemText(id::kMssgFilterList), std::string(" "));
    QCOMPARE(d.GetItemText(id::kPurgFilterMssgAge), std::string("9999"));
    QCOMPARE(d.GetItemText(id::kPurgAllMssgAge), std::string("9999"));
    QVERIFY(!d.IsButtonChecked(id::kPurgAllMssg));
    QVERIFY(!d.IsButtonChecked(id::kSilenceInfidels));
    Click(d, 1);
    // This order also matters to listIsStoredAsTyped, which finds the list by its position among
    // the entries.
    QCOMPARE(settings.Entries(),
             dlgtest::Expect("EVENTS", {{"PurgFilterMssg", "No"},
                                        {"IncludeConfList", "Yes"},
                                        {"MssgFilterList", " "},
                                        {"PurgFilterMssgAge", "9999"},
                                        {"PurgAllMssg", "No"},
                                        {"PurgAllMssgAge", "9999"},
                                        {"SilenceInfidels", "No"}}));
  }

  // The stored PurgFilterMssg=Yes enables the pair and the list, so the edits reach live controls.
  // Exclude is checked first because it comes from IncludeConfList=No and not from the default.
  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    settings.Write(kStored);
    TCnfMessageDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(d.IsButtonChecked(id::kExclude));
    Click(d, id::kInclude);
    dlgtest::Type(d, id::kMssgFilterList, "1;2");
    Click(d, id::kSilenceInfidels);
    Click(d, 2);
    QCOMPARE(settings.Bytes(), std::string(kStored));
  }

  void enabling_data() { dlgtest::AddFilteredAllRows(); }
  // A fresh file has both purges off, so a click switches one on. Each purge controls its own
  // fields and labels only: with just the filtered purge on, the list is enabled while
  // kPurgAllMssgAge stays grey.
  void enabling() {
    QFETCH(bool, filtered);
    QFETCH(bool, all);
    dlgtest::SettingsDir settings;
    TCnfMessageDlg d(nullptr);
    dlgtest::Open(d);
    if (filtered) Click(d, id::kPurgFilterMssg);
    if (all) Click(d, id::kPurgAllMssg);
    for (int id : {id::kInclude, id::kExclude, id::kMssgFilterList, id::kPurgFilterMssgAge,
                   id::kConfListText, id::kFilterDaysText})
      QCOMPARE(d.IsItemEnabled(id), filtered);
    for (int id : {id::kPurgAllMssgAge, id::kAllDaysText}) QCOMPARE(d.IsItemEnabled(id), all);
    // These three depend on neither purge and stay enabled in every row.
    for (int id : {id::kPurgFilterMssg, id::kPurgAllMssg, id::kSilenceInfidels})
      QVERIFY(d.IsItemEnabled(id));
  }

  // The stored words are Yes and No in any case, not the button names. So yes selects Include and
  // is saved as Yes, while the word Include selects neither button and is saved as No.
  void includeOrExclude_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("exclude");
    QTest::addColumn<QString>("saved");
    QTest::newRow("yes") << "yes" << true << false << "Yes";
    QTest::newRow("No") << "No" << false << true << "No";
    QTest::newRow("neither") << "Include" << false << false << "No";
  }
  void includeOrExclude() {
    QFETCH(QString, stored);
    QFETCH(bool, include);
    QFETCH(bool, exclude);
    QFETCH(QString, saved);
    dlgtest::SettingsDir settings;
    settings.Write("[EVENTS]\nIncludeConfList=" + stored.toStdString() + "\n");
    TCnfMessageDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.IsButtonChecked(id::kInclude), include);
    QCOMPARE(d.IsButtonChecked(id::kExclude), exclude);
    Click(d, 1);
    // The key was alone in the file, so it is expected to stay first, ahead of the entries OK
    // adds.
    QCOMPARE(settings.Entries().front(), "EVENTS IncludeConfList=" + saved.toStdString());
  }

  void listIsStoredAsTyped() {
    dlgtest::SettingsDir settings;
    TCnfMessageDlg d(nullptr);
    dlgtest::Open(d);
    // The list is greyed until the filtered purge is on, so this click has to come before the
    // typing.
    Click(d, id::kPurgFilterMssg);
    dlgtest::Type(d, id::kMssgFilterList, "3; 7;12");
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    // The file started empty, so the entries follow the saving order and the list is third, at
    // index 2. The space after the first semicolon must survive: the dialog neither trims nor
    // splits the text.
    QCOMPARE(entries[2], std::string("EVENTS MssgFilterList=3; 7;12"));
  }
};

// Supplies main(); the moc include that follows is needed because the test class is declared in
// this .cpp file.
QTEST_MAIN(MessageDlgTest)
#include "message_dlg_test.moc"
