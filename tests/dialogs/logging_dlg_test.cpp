// The Log File dialog: defaults and what OK stores (in its saving order), Cancel, the
// logging switch, the Simple/Verbose pair and the twelve-character fields.
#include <QTest>

#include "morvek/dialogs/logging_dlg.h"
#include "morvek/resources/dialog_ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace id = morvek::logging_ids;

using namespace morvek;
using dlgtest::Click;

// Checks how the Log File dialog loads, greys and saves its settings. The tests prepare a
// SettingsDir before they construct TCnfLogDlg, since the dialog takes its starting values from
// there. They then work the controls by item id, with 1 for OK and 2 for Cancel, and compare the
// controls or the stored entries with what is expected. The data-driven tests store a single key
// and look for it at the front of the saved entries.
class LogDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void freshFileShowsDefaultsAndOkStoresThem() {
    dlgtest::SettingsDir settings;
    TCnfLogDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(!d.IsButtonChecked(id::kLogEvent));
    QVERIFY(!d.IsButtonChecked(id::kDisplayLog));
    QCOMPARE(d.GetItemText(id::kLogFileName), std::string("morvek.log"));
    QVERIFY(d.IsButtonChecked(id::kSimple));
    QVERIFY(!d.IsButtonChecked(id::kVerbose));
    QCOMPARE(d.GetItemText(id::kLogFileSize), std::string("100"));
    // Context 3125 picks the help topic for logging, which the help document must carry as the
    // anchor context3125.
    QCOMPARE(d.HelpContext(), 3125);
    Click(d, 1);
    // Entries are compared in saving order: LogEntries comes last, after the file size.
    QCOMPARE(settings.Entries(), dlgtest::Expect("LOGGING", {{"LogEvent", "No"},
                                                             {"DisplayLog", "No"},
                                                             {"LogFileName", "morvek.log"},
                                                             {"LogFileSize", "100"},
                                                             {"LogEntries", "Simple"}}));
  }

  // Verbose is checked first to show that the stored text was loaded, so the edits that follow
  // really change something. LogEvent=Yes keeps the edited controls enabled.
  void cancelAfterEditsWritesNothing() {
    dlgtest::SettingsDir settings;
    const std::string stored = "[LOGGING]\nLogEvent=Yes\nLogEntries=Verbose\n";
    settings.Write(stored);
    TCnfLogDlg d(nullptr);
    dlgtest::Open(d);
    QVERIFY(d.IsButtonChecked(id::kVerbose));
    Click(d, id::kSimple);
    Click(d, id::kDisplayLog);
    Click(d, 2);
    QCOMPARE(settings.Bytes(), stored);
  }

  // Logging starts switched on, so the same controls are seen enabled first and greyed after one
  // click. The switch itself must stay enabled, or logging could not be turned back on.
  void loggingSwitchGreysTheRest() {
    dlgtest::SettingsDir settings;
    settings.Write("[LOGGING]\nLogEvent=Yes\n");
    TCnfLogDlg d(nullptr);
    dlgtest::Open(d);
    const int others[] = {id::kDisplayLog, id::kLogFileName, id::kSimple,      id::kLogFileSize,
                          id::kVerbose,    id::kLogNameText, id::kLogSizeText, id::kLogSizeUnit};
    for (int id : others) QVERIFY(d.IsItemEnabled(id));
    Click(d, id::kLogEvent);
    for (int id : others) QVERIFY2(!d.IsItemEnabled(id), std::to_string(id).c_str());
    QVERIFY(d.IsItemEnabled(id::kLogEvent));
    // Greying must not clear a field: the name is still there if logging is switched on again.
    QCOMPARE(d.GetItemText(id::kLogFileName), std::string("morvek.log"));
  }

  // Matching ignores case, and saving writes the standard spelling, so verbose comes back as
  // Verbose. A word that is neither, such as Full, checks no button and is saved as Verbose,
  // whereas a missing key starts as Simple.
  void simpleOrVerbose_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QString>("saved");
    QTest::newRow("Simple") << "Simple" << true << false << "Simple";
    QTest::newRow("verbose, lower case") << "verbose" << false << true << "Verbose";
    QTest::newRow("neither") << "Full" << false << false << "Verbose";
    QTest::newRow("empty") << "" << false << false << "Verbose";
  }
  void simpleOrVerbose() {
    QFETCH(QString, stored);
    QFETCH(bool, simple);
    QFETCH(bool, verbose);
    QFETCH(QString, saved);
    dlgtest::SettingsDir settings;
    settings.Write("[LOGGING]\nLogEntries=" + stored.toStdString() + "\n");
    TCnfLogDlg d(nullptr);
    dlgtest::Open(d);
    QCOMPARE(d.IsButtonChecked(id::kSimple), simple);
    QCOMPARE(d.IsButtonChecked(id::kVerbose), verbose);
    Click(d, 1);
    // LogEntries is last in the saving order of a fresh file, but here it is already stored and
    // keeps its place at the front.
    QCOMPARE(settings.Entries().front(), "LOGGING LogEntries=" + saved.toStdString());
  }

  // The limit is twelve characters for both fields. The 23 characters of nightly-maintenance.log
  // are cut to nightly-main, morvek12.log has exactly twelve and survives whole, and the
  // fourteen-digit size loses its last two digits.
  void nameAndSizeSavedUpToTwelve_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("long name") << "LogFileName" << "nightly-maintenance.log"
                               << "nightly-main";
    QTest::newRow("twelve") << "LogFileName" << "morvek12.log" << "morvek12.log";
    QTest::newRow("long size") << "LogFileSize" << "12345678901234" << "123456789012";
  }
  void nameAndSizeSavedUpToTwelve() {
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    dlgtest::SettingsDir settings;
    settings.Write("[LOGGING]\n" + key.toStdString() + "=" + stored.toStdString() + "\n");
    TCnfLogDlg d(nullptr);
    dlgtest::Open(d);
    // The field still shows the full stored text at this point, so the cut happens when OK saves
    // and not when the dialog loads.
    QCOMPARE(QString::fromStdString(
                 d.GetItemText(key == "LogFileName" ? id::kLogFileName : id::kLogFileSize)),
             stored);
    Click(d, 1);
    QCOMPARE(settings.Entries().front(),
             "LOGGING " + key.toStdString() + "=" + saved.toStdString());
  }
};

// Supplies main() and runs the slots; the moc file included after it holds the meta-object code
// through which Qt Test finds them.
QTEST_MAIN(LogDlgTest)
#include "logging_dlg_test.moc"
