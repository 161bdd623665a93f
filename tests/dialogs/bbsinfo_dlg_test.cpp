// The BBS dialog: defaults and what OK stores, Cancel, and capitals in a DOS data directory.
#include <QTest>

#include "morvek/dialogs/bbsinfo_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace id = morvek::bbsinfo_ids;

using namespace morvek;
using dlgtest::Click;

class BBSDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfBBSDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.GetItemText(id::kBBSName), std::string());
    QCOMPARE(d.GetItemText(id::kNumOfLines), std::string("1"));
    // An empty phone number is still 14 characters of brackets, blanks and dash. It is stored with
    // its trailing blanks, which Entries() does not trim.
    QCOMPARE(d.GetItemText(id::kPriPhone), std::string("(   )    -    "));
    QCOMPARE(d.GetItemText(id::kQRDDir), std::string("c:\\vandr\\data"));
    Click(d, 1);
    QCOMPARE(settings.Entries(), dlgtest::Expect("SYSTEM", {{"BBSName", ""},
                                                            {"NumOfLines", "1"},
                                                            {"PriPhone", "(   )    -    "},
                                                            {"QRDDir", "c:\\vandr\\data"}}));
  }

  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    // MorvekDir is in the file so that the byte comparison also covers a key other than the one
    // edited.
    const std::string stored = "[SYSTEM]\nBBSName=The Night Owl\nMorvekDir=/opt/morvek\n";
    settings.Write(stored);
    TCnfBBSDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.GetItemText(id::kBBSName), std::string("The Night Owl"));
    dlgtest::Type(d, id::kBBSName, "Owl");
    Click(d, 2);
    QCOMPARE(settings.Bytes(), stored);
  }

  void dataDirectoryTypedInCapitals() {
    dlgtest::SettingsDir settings;
    TCnfBBSDlg d(nullptr);
    dlgtest::Open(d);
    // Capitals only while the field holds a DOS path: a host path keeps its case.
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/bbs/Data", "/srv/bbs/Data"}, {"data:x", "data:x"}, {"d", "d"},
        {"d:\\bbs\\data", "D:\\BBS\\DATA"}};
    // Type() empties the field first, so no case inherits text from the one before. In "data:x"
    // the colon is not the second character, so nothing changes. In the last case even the "d"
    // typed before the colon ends up as "D", so the whole field is converted, not just the new
    // keys.
    for (auto [typed, shown] : cases) {
      dlgtest::Type(d, id::kQRDDir, typed);
      QCOMPARE(d.GetItemText(id::kQRDDir), std::string(shown));
    }
    dlgtest::Type(d, id::kBBSName, "Night Owl");  // the other fields keep their case
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    QCOMPARE(entries[0], std::string("SYSTEM BBSName=Night Owl"));
    // The last case is what remains in the field for OK. Index 3 follows from the fresh file's
    // order: BBSName, NumOfLines, PriPhone, QRDDir.
    QCOMPARE(entries[3], std::string("SYSTEM QRDDir=D:\\BBS\\DATA"));
  }

  void storedLowerCaseDirectoryIsShownAsStored() {
    dlgtest::SettingsDir settings;
    settings.Write("[SYSTEM]\nQRDDir=/srv/bbs/data\n");
    TCnfBBSDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.GetItemText(id::kQRDDir), std::string("/srv/bbs/data"));
    Click(d, 1);
    // The entry stays first because a key already in the file keeps its place; in a fresh file
    // QRDDir comes fourth.
    QCOMPARE(settings.Entries()[0], std::string("SYSTEM QRDDir=/srv/bbs/data"));
  }

  void eightBitValuesSurviveOk() {
    // The installer copies the BBS name byte for byte from the BBS's own files.
    dlgtest::SettingsDir settings;
    // These are single-byte characters, \xE9 being an e with an acute accent. None of them is
    // valid UTF-8 where it stands, so reading the file as UTF-8 would lose them.
    settings.Write(
        "[SYSTEM]\nBBSName=Caf\xE9 du Nord\nNumOfLines=2\xB2\nQRDDir=/srv/d\xE9p\xF4t\n");
    TCnfBBSDlg d(nullptr);
    dlgtest::Open(d);
    // The dialog hands out UTF-8, so the one byte E9 in the file reads as the two bytes C3 A9
    // here.
    QCOMPARE(d.GetItemText(id::kBBSName), std::string("Caf\xC3\xA9 du Nord"));
    // One field is edited and the others left alone, so OK has to convert the untouched values
    // back to their original bytes.
    dlgtest::Type(d, id::kNumOfLines, "3");
    Click(d, 1);
    std::vector<std::string> entries = settings.Entries();
    QCOMPARE(entries[0], std::string("SYSTEM BBSName=Caf\xE9 du Nord"));
    QCOMPARE(entries[1], std::string("SYSTEM NumOfLines=3"));
    // Index 2, not 3: the file had no PriPhone, so its three existing entries keep the first three
    // places.
    QCOMPARE(entries[2], std::string("SYSTEM QRDDir=/srv/d\xE9p\xF4t"));
  }
};

QTEST_MAIN(BBSDlgTest)
#include "bbsinfo_dlg_test.moc"
