// The Unattended Backup dialog: defaults and what OK stores, Cancel, and the enabling
// that keeps the mirror behind the backup.
#include <QTest>

#include "morvek/dialogs/backup_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace id = morvek::backup_ids;

using namespace morvek;
using dlgtest::Click;

class BackupDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(id::kBuQRDs));
    QVERIFY(!d.IsButtonChecked(id::kBuSCRs));
    QCOMPARE(d.GetItemText(id::kBUDir), std::string("c:\\vandr\\data\\backup"));
    QCOMPARE(d.GetItemText(id::kSCRDir), std::string("c:\\vandr\\scr"));
    Click(d, 1);
    // Entries() keeps file order and the vectors are compared element by element, so the two
    // EVENTS entries have to come before the SYSTEM ones.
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
    // Shows that the stored file was really loaded; otherwise the unchanged bytes at the end would
    // prove little.
    QCOMPARE(d.GetItemText(id::kBUDir), std::string("/srv/bbs/backup"));
    Click(d, id::kBuQRDs);
    dlgtest::Type(d, id::kBUDir, "/tmp");
    d.close();
    // Comparing bytes rather than entries also catches a default added for a key the file lacks,
    // such as SCRDir, or a rewritten line ending.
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
  // Qt Test runs this once for each row of enabling_data, matching the two by name.
  void enabling() {
    QFETCH(bool, backup);
    QFETCH(bool, mirror);
    dlgtest::SettingsDir settings;
    // Written before the dialog opens, because opening is what loads the settings.
    settings.Write(std::string("[EVENTS]\nBuQRDs=") + (backup ? "Yes" : "No") +
                   "\nBuSCRs=" + (mirror ? "Yes" : "No") + "\n");
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    // The backup directory, its caption and the mirror's switch follow the backup alone. The loop
    // variable does not clash with the namespace alias, since a name before :: is never looked up
    // as a variable.
    for (int id : {id::kBUDir, id::kBuSCRs, id::kBackupDirText})
      QCOMPARE(d.IsItemEnabled(id), backup);
    // In the row "mirror only" the file says BuSCRs=Yes, yet the directory must be grey because
    // the backup is off.
    QCOMPARE(d.IsItemEnabled(id::kSCRDir), backup && mirror);
    QVERIFY(d.IsItemEnabled(id::kBuQRDs));
  }

  void switchingOnStepByStep() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    // The backup has to be clicked first: with no settings file both switches start off, and the
    // mirror's switch is disabled until the backup is on.
    Click(d, id::kBuQRDs);
    QVERIFY(d.IsItemEnabled(id::kBUDir));
    QVERIFY(d.IsItemEnabled(id::kBuSCRs));
    QVERIFY(!d.IsItemEnabled(id::kSCRDir));
    Click(d, id::kBuSCRs);
    QVERIFY(d.IsItemEnabled(id::kSCRDir));
    Click(d,
          id::kBuQRDs);  // backup off: the mirror's switch and directory grey, keeping their state
    QVERIFY(!d.IsItemEnabled(id::kBuSCRs));
    QVERIFY(!d.IsItemEnabled(id::kSCRDir));
    QVERIFY(d.IsButtonChecked(id::kBuSCRs));
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    QCOMPARE(entries[0], std::string("EVENTS BuQRDs=No"));
    // A greyed switch is stored as it stands, so the mirror is still Yes here although the backup
    // was saved as No.
    QCOMPARE(entries[1], std::string("EVENTS BuSCRs=Yes"));
  }

  void directoriesSavedUpTo254() {
    dlgtest::SettingsDir settings;
    TCnfBUDlg d(nullptr);
    dlgtest::Open(d);
    // Sets all 300 characters at once instead of typing them; OK then stores the first 254.
    d.SetItemText(id::kBUDir, std::string(300, 'd'));
    Click(d, 1);
    // Index 2 because the EVENTS entries BuQRDs and BuSCRs take 0 and 1 in a fresh file.
    QCOMPARE(settings.Entries()[2], "SYSTEM BUDir=" + std::string(254, 'd'));
  }
};

QTEST_MAIN(BackupDlgTest)
#include "backup_dlg_test.moc"
