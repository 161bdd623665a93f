// The File Purge dialog: defaults and what OK stores (in its saving order), Cancel, the
// enabling of both purges and of the delete choice, and its four independent radio pairs.
#include <QTest>

#include "morvek/dialogs/file_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace id = morvek::file_ids;

using namespace morvek;
using dlgtest::Click;

// Drives the File Purge dialog from stored settings to its controls and back to the store. A test
// first makes a SettingsDir, writes starting text into it if it needs some, and only then builds
// and opens the dialog, so the controls show what was stored. It then clicks or types through item
// ids, where item 1 is OK, and checks either the state of the controls or the settings left
// behind. A slot whose name ends in _data supplies the rows for the slot it is named after, which
// runs once per row with a new SettingsDir and dialog.
class FileDlgTest : public QObject {
  Q_OBJECT
 private slots:
  // Nothing is written beforehand, so what the controls show comes from the dialog's own defaults.
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    for (int id : {id::kPurgFilterFile, id::kPurgAllFile, id::kLoseOldFileRefs})
      QVERIFY(!d.IsButtonChecked(id));
    for (int id : {id::kInclude, id::kFilterLess, id::kAllLess, id::kTestOnly})
      QVERIFY2(d.IsButtonChecked(id), std::to_string(id).c_str());
    for (int id : {id::kExclude, id::kFilterMore, id::kAllMore, id::kDeleteFiles})
      QVERIFY(!d.IsButtonChecked(id));
    // The default list is a single space, not an empty text, and the space is expected in the
    // saved entry too.
    QCOMPARE(d.GetItemText(id::kFileFilterList), std::string(" "));
    QCOMPARE(d.GetItemText(id::kPurgFilterFileAge), std::string("9999"));
    QCOMPARE(d.GetItemText(id::kPurgAllFileAge), std::string("9999"));
    QCOMPARE(d.GetItemText(id::kPurgFilterFileDLs), std::string("0"));
    QCOMPARE(d.GetItemText(id::kPurgAllFileDLs), std::string("0"));
    Click(d, 1);
    // The whole list is compared, so an extra key, a lost key or a changed saving order fails
    // here.
    QCOMPARE(settings.Entries(),
             dlgtest::Expect("EVENTS", {{"PurgFilterFile", "No"},
                                        {"IncludeLibList", "Yes"},
                                        {"PurgFilterMoreOrLess", "Less"},
                                        {"FileFilterList", " "},
                                        {"PurgFilterFileAge", "9999"},
                                        {"PurgFilterFileDLs", "0"},
                                        {"PurgAllFile", "No"},
                                        {"PurgAllMoreOrLess", "Less"},
                                        {"PurgAllFileAge", "9999"},
                                        {"PurgAllFileDLs", "0"},
                                        {"DontFileAround", "No"},
                                        {"LoseOldFileRefs", "No"}}));
  }

  // PurgAllFile=Yes is stored so that the controls edited below are enabled. Without it the clicks
  // and typing would meet greyed items and the test would prove little.
  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    const std::string stored = "[EVENTS]\r\nPurgAllFile=Yes\r\nPurgAllFileAge=400\r\n";
    settings.Write(stored);
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kAllMore);
    dlgtest::Type(d, id::kPurgAllFileAge, "1");
    Click(d, id::kDeleteFiles);
    dlgtest::PressEscape(d);
    // Raw bytes are compared, so even rewriting the same values with other line ends than the
    // stored CR LF would fail.
    QCOMPARE(settings.Bytes(), stored);
  }

  void enabling_data() { dlgtest::AddFilteredAllRows(); }
  void enabling() {
    QFETCH(bool, filtered);
    QFETCH(bool, all);
    dlgtest::SettingsDir settings;
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    // Both purges start unchecked in a fresh file, so one click turns a purge on.
    if (filtered) Click(d, id::kPurgFilterFile);
    if (all) Click(d, id::kPurgAllFile);
    for (int id : {id::kInclude, id::kExclude, id::kFileFilterList, id::kPurgFilterFileAge,
                   id::kPurgFilterFileDLs, id::kFilterMore, id::kFilterLess, id::kLibListText,
                   id::kFilterDaysText, id::kFilterDLsText})
      QCOMPARE(d.IsItemEnabled(id), filtered);
    for (int id : {id::kPurgAllFileAge, id::kPurgAllFileDLs, id::kAllMore, id::kAllLess,
                   id::kAllDaysText, id::kAllDLsText})
      QCOMPARE(d.IsItemEnabled(id), all);
    // The delete choice is greyed only while both purges are off.
    for (int id : {id::kDeleteFiles, id::kTestOnly, id::kDeleteFilesText})
      QCOMPARE(d.IsItemEnabled(id), filtered || all);
    // The two purge switches must stay usable in every row, or a purge that is off could not be
    // turned on again.
    for (int id : {id::kPurgFilterFile, id::kPurgAllFile, id::kLoseOldFileRefs})
      QVERIFY(d.IsItemEnabled(id));
  }

  // The stored text turns both purges on to enable the buttons, and selects Exclude and Delete.
  // The two more/less keys are left out and start as Less. Clicking kFilterMore may clear only
  // kFilterLess; in one shared group it would also clear kExclude, kAllLess and kDeleteFiles.
  void eachPairIsAGroupOfItsOwn() {
    dlgtest::SettingsDir settings;
    settings.Write("[EVENTS]\nPurgFilterFile=Yes\nPurgAllFile=Yes\nIncludeLibList=No\n"
                   "DontFileAround=Yes\n");
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, id::kFilterMore);
    QVERIFY(d.IsButtonChecked(id::kFilterMore));
    QVERIFY(!d.IsButtonChecked(id::kFilterLess));
    QVERIFY(d.IsButtonChecked(id::kExclude));
    QVERIFY(d.IsButtonChecked(id::kAllLess));
    QVERIFY(d.IsButtonChecked(id::kDeleteFiles));
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    // Exactly one match is required, so an entry saved twice fails just like a missing one.
    auto has = [&](const char* e) { return std::count(entries.begin(), entries.end(), e) == 1; };
    QVERIFY(has("EVENTS PurgFilterMoreOrLess=More"));
    QVERIFY(has("EVENTS PurgAllMoreOrLess=Less"));
    QVERIFY(has("EVENTS IncludeLibList=No"));
    QVERIFY(has("EVENTS DontFileAround=Yes"));
  }

  // In each row the saved word is the one that belongs to the second button. For example,
  // IncludeLibList=? selects neither Include nor Exclude, and OK then stores No, the word for
  // Exclude.
  void valuesThatNameNoButton_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("saved");
    QTest::newRow("include") << "IncludeLibList" << id::kInclude << id::kExclude << "No";
    QTest::newRow("filtered more/less")
        << "PurgFilterMoreOrLess" << id::kFilterMore << id::kFilterLess << "Less";
    QTest::newRow("all more/less") << "PurgAllMoreOrLess" << id::kAllMore << id::kAllLess << "Less";
    QTest::newRow("delete") << "DontFileAround" << id::kDeleteFiles << id::kTestOnly << "No";
  }
  void valuesThatNameNoButton() {
    QFETCH(QString, key);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, saved);
    dlgtest::SettingsDir settings;
    settings.Write("[EVENTS]\n" + key.toStdString() + "=?\n");
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(first));
    QVERIFY(!d.IsButtonChecked(second));
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    // The key under test is the only one in the file beforehand and is expected to keep its place
    // at the front, although IncludeLibList, for instance, comes second in the saving order of a
    // fresh file.
    QCOMPARE(entries.front(), "EVENTS " + key.toStdString() + "=" + saved.toStdString());
  }

  // Section, keys and values are all in lower case. The word more differs from the default Less,
  // so a checked kFilterMore shows that the stored line was found and understood.
  void lowerCaseWordsSelect() {
    dlgtest::SettingsDir settings;
    settings.Write("[events]\npurgfiltermoreorless=more\npurgallmoreorless=less\n");
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(d.IsButtonChecked(id::kFilterMore));
    QVERIFY(d.IsButtonChecked(id::kAllLess));
  }
};

// QTEST_MAIN supplies main(), which runs the slots. The moc output is included below because a
// Q_OBJECT class declared in a .cpp file needs its meta-object code in the same translation unit.
QTEST_MAIN(FileDlgTest)
#include "file_dlg_test.moc"
