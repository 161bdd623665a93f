// The File Purge dialog: defaults and what OK stores (in its saving order), Cancel, the
// enabling of both purges and of the delete choice, and its four independent radio pairs.
#include <QTest>

#include "morvek/dialogs/file_dlg.h"
#include "tests/dialogs/dialog_fixture.h"

using namespace morvek;
using dlgtest::Click;

class FileDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    for (int id : {800, 808, 815}) QVERIFY(!d.IsButtonChecked(id));
    for (int id : {801, 807, 812, 814}) QVERIFY2(d.IsButtonChecked(id), std::to_string(id).c_str());
    for (int id : {802, 806, 811, 813}) QVERIFY(!d.IsButtonChecked(id));
    QCOMPARE(d.GetItemText(803), std::string(" "));
    QCOMPARE(d.GetItemText(804), std::string("9999"));
    QCOMPARE(d.GetItemText(809), std::string("9999"));
    QCOMPARE(d.GetItemText(805), std::string("0"));
    QCOMPARE(d.GetItemText(810), std::string("0"));
    Click(d, 1);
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

  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    const std::string stored = "[EVENTS]\r\nPurgAllFile=Yes\r\nPurgAllFileAge=400\r\n";
    settings.Write(stored);
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, 811);
    dlgtest::Type(d, 809, "1");
    Click(d, 813);
    dlgtest::PressEscape(d);
    QCOMPARE(settings.Bytes(), stored);
  }

  void enabling_data() {
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("all");
    QTest::newRow("both off") << false << false;
    QTest::newRow("filtered on") << true << false;
    QTest::newRow("all on") << false << true;
    QTest::newRow("both on") << true << true;
  }
  void enabling() {
    QFETCH(bool, filtered);
    QFETCH(bool, all);
    dlgtest::SettingsDir settings;
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    if (filtered) Click(d, 800);
    if (all) Click(d, 808);
    for (int id : {801, 802, 803, 804, 805, 806, 807, 926, 927, 930})
      QCOMPARE(d.IsItemEnabled(id), filtered);
    for (int id : {809, 810, 811, 812, 928, 931}) QCOMPARE(d.IsItemEnabled(id), all);
    // The delete choice is greyed only while both purges are off.
    for (int id : {813, 814, 932}) QCOMPARE(d.IsItemEnabled(id), filtered || all);
    for (int id : {800, 808, 815}) QVERIFY(d.IsItemEnabled(id));
  }

  void eachPairIsAGroupOfItsOwn() {
    dlgtest::SettingsDir settings;
    settings.Write("[EVENTS]\nPurgFilterFile=Yes\nPurgAllFile=Yes\nIncludeLibList=No\n"
                   "DontFileAround=Yes\n");
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, 806);
    QVERIFY(d.IsButtonChecked(806));
    QVERIFY(!d.IsButtonChecked(807));
    QVERIFY(d.IsButtonChecked(802));
    QVERIFY(d.IsButtonChecked(812));
    QVERIFY(d.IsButtonChecked(813));
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    auto has = [&](const char* e) { return std::count(entries.begin(), entries.end(), e) == 1; };
    QVERIFY(has("EVENTS PurgFilterMoreOrLess=More"));
    QVERIFY(has("EVENTS PurgAllMoreOrLess=Less"));
    QVERIFY(has("EVENTS IncludeLibList=No"));
    QVERIFY(has("EVENTS DontFileAround=Yes"));
  }

  void valuesThatNameNoButton_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("saved");
    QTest::newRow("include") << "IncludeLibList" << 801 << 802 << "No";
    QTest::newRow("filtered more/less") << "PurgFilterMoreOrLess" << 806 << 807 << "Less";
    QTest::newRow("all more/less") << "PurgAllMoreOrLess" << 811 << 812 << "Less";
    QTest::newRow("delete") << "DontFileAround" << 813 << 814 << "No";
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
    QCOMPARE(entries.front(), "EVENTS " + key.toStdString() + "=" + saved.toStdString());
  }

  void lowerCaseWordsSelect() {
    dlgtest::SettingsDir settings;
    settings.Write("[events]\npurgfiltermoreorless=more\npurgallmoreorless=less\n");
    TCnfFileDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(d.IsButtonChecked(806));
    QVERIFY(d.IsButtonChecked(812));
  }
};

QTEST_MAIN(FileDlgTest)
#include "file_dlg_test.moc"
