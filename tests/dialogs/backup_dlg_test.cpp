// The Unattended Backup dialog: defaults and what OK stores, Cancel, and the enabling
// that keeps the mirror behind the backup.
#include <QTest>

#include "morvek/dialogs/backup_dlg.h"
#include "tests/dialogs/dialog_fixture.h"

using namespace morvek;
using dlgtest::Click;

class BackupDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(400));
    QVERIFY(!d.IsButtonChecked(401));
    QCOMPARE(d.GetItemText(402), std::string("c:\\vandr\\data\\backup"));
    QCOMPARE(d.GetItemText(403), std::string("c:\\vandr\\scr"));
    Click(d, 1);
    std::vector<std::string> want =
        dlgtest::Expect("EVENTS", {{"BuQRDs", "No"}, {"BuSCRs", "No"}});
    for (auto& e : dlgtest::Expect("SYSTEM", {{"BUDir", "c:\\vandr\\data\\backup"},
                                              {"SCRDir", "c:\\vandr\\scr"}}))
      want.push_back(e);
    QCOMPARE(settings.Entries(), want);
  }

  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    const std::string stored = "[SYSTEM]\nBUDir=/srv/bbs/backup\n";
    settings.Write(stored);
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.GetItemText(402), std::string("/srv/bbs/backup"));
    Click(d, 400);
    dlgtest::Type(d, 402, "/tmp");
    d.close();
    QCOMPARE(settings.Bytes(), stored);
  }

  void enabling_data() {
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("mirror");
    QTest::newRow("both off") << false << false;
    QTest::newRow("mirror only") << false << true;
    QTest::newRow("backup only") << true << false;
    QTest::newRow("both on") << true << true;
  }
  void enabling() {
    QFETCH(bool, backup);
    QFETCH(bool, mirror);
    dlgtest::SettingsDir settings;
    settings.Write(std::string("[EVENTS]\nBuQRDs=") + (backup ? "Yes" : "No") +
                   "\nBuSCRs=" + (mirror ? "Yes" : "No") + "\n");
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    for (int id : {402, 401, 919}) QCOMPARE(d.IsItemEnabled(id), backup);
    QCOMPARE(d.IsItemEnabled(403), backup && mirror);
    QVERIFY(d.IsItemEnabled(400));
  }

  void switchingOnStepByStep() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    Click(d, 400);
    QVERIFY(d.IsItemEnabled(402));
    QVERIFY(d.IsItemEnabled(401));
    QVERIFY(!d.IsItemEnabled(403));
    Click(d, 401);
    QVERIFY(d.IsItemEnabled(403));
    Click(d, 400);  // backup off: the mirror's switch and directory grey, keeping their state
    QVERIFY(!d.IsItemEnabled(401));
    QVERIFY(!d.IsItemEnabled(403));
    QVERIFY(d.IsButtonChecked(401));
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    QCOMPARE(entries[0], std::string("EVENTS BuQRDs=No"));
    QCOMPARE(entries[1], std::string("EVENTS BuSCRs=Yes"));
  }

  void directoriesSavedUpTo254() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    d.SetItemText(402, std::string(300, 'd'));
    Click(d, 1);
    QCOMPARE(settings.Entries()[2], "SYSTEM BUDir=" + std::string(254, 'd'));
  }
};

QTEST_MAIN(BackupDlgTest)
#include "backup_dlg_test.moc"
