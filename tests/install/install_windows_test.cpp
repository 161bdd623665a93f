// The installer's windows, offscreen: the directories dialog's defaults and what Install
// and Abort write, the welcome window's buttons, and one installation from the install
// set driven through the buttons, against the progman program.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "install/directories_dialog.h"
#include "install/inst_proc.h"
#include "install/install_templates.h"
#include "install/welcome_window.h"
#include "install_fixture.h"
#include "morvek/settings/settings.h"
#include "tests/support/child_process.h"
#include "ui/message_box.h"

using namespace install_test;

namespace {

// Runs f inside the next modal loop (the dialog that is about to open).
void InModal(std::function<void(QWidget*)> f) {
  // The timer fires once an event loop runs, so InModal has to be called before the Execute() or
  // click that blocks in the dialog. f must also close that dialog, or the blocked call does not
  // return. Locals captured by reference are still alive then, because the test is waiting inside
  // that call.
  QTimer::singleShot(0, [f] { f(QApplication::activeModalWidget()); });
}

// Items are found by object name, "item" plus the number, so 201 becomes "item201". A failed
// QVERIFY returns from Click alone; the calling test goes on to its next statement.
void Click(QWidget* parent, int id) {
  auto* button = parent->findChild<QAbstractButton*>(QStringLiteral("item%1").arg(id));
  QVERIFY(button);
  button->click();
}

QString Field(QWidget* dialog, int id) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("item%1").arg(id));
  return edit ? edit->text() : QStringLiteral("<none>");
}

std::string SystemSetting(std::string_view key) {
  return morvek::ReadSetting(morvek::section::SYSTEM, key, "<none>", 255);
}

// Records every box; answers each with OK.
struct Boxes {
  // The observer holds this, so the object must stay where it was built until the destructor
  // resets the script. The answer is set again for each box reported, which keeps a box from
  // waiting for a user.
  Boxes() {
    ui::SetBoxObserver([this](const ui::BoxRecord& r) {
      seen.push_back(r.caption + ": " + r.text);
      owners.push_back(r.owner);
      ui::SetNextAnswer(ui::BoxAnswer::kOk);
    });
  }
  ~Boxes() { ui::ResetBoxScript(); }
  std::vector<std::string> seen;
  std::vector<QWidget*> owners;
};

// A shown welcome window over an archive of these bytes, in a world of its own.
struct Scene {
  // Members are built in declaration order, and the window looks for the archive while it is being
  // constructed. The comma expression therefore creates the directory and writes morvek.z first,
  // and its value is just true. The relative name lands in the world's cwd, which World has
  // already made current.
  explicit Scene(const std::string& archive, bool vandr = false)
      : ready((vandr && fs::create_directories(world.drive_c() / "vandr"),
               WriteFile("morvek.z", archive), true)),
        window([this] { ++quits; }) {
    window.show();
  }
  World world;
  // Carries no result: it gives the file setup a place between world and window. Moving it below
  // window would raise the missing archive box.
  bool ready;
  Boxes boxes;
  int quits = 0;
  // Last, so that it is destroyed first, while the counter its callback increments, the box
  // observer and the world's directories still exist.
  install::WelcomeWindow window;
};

}  // namespace

// Qt Test runs the private slots as tests, in order of declaration; a slot ending in _data
// supplies the rows for its namesake. The helpers at the end are plain private functions, so they
// are not run as tests.
class InstallWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { install::RegisterInstallIcon(); }

  void defaults_data() {
    QTest::addColumn<QString>("quarn_ini");
    QTest::addColumn<QStringList>("fields");  // 202, 201, 203, 204
    QTest::newRow("Data=d:\\bbs\\data\\")
        << "[Quarn]\nData=d:\\bbs\\data\\\n"
        << QStringList{"d:\\bbs", "d:\\bbs\\data", "d:\\bbs\\morvek", "d:\\bbs\\data\\backup"};
    QTest::newRow("no entry") << "[Quarn]\nOther=1\n"
                              << QStringList{"c:\\vandr", "c:\\vandr\\data", "c:\\vandr\\morvek",
                                             "c:\\vandr\\data\\backup"};
  }
  void defaults() {
    QFETCH(QString, quarn_ini);
    QFETCH(QStringList, fields);
    World world;
    WriteFile(world.windir() / "QUARN.INI", quarn_ini.toStdString());
    install::DirectoriesDialog dialog(nullptr);
    QStringList shown;
    // The ids are listed in the order of the fields column, since shown is compared with it as a
    // whole list.
    InModal([&](QWidget* d) {
      for (int id : {install::kFieldHarDir, install::kFieldQrdDir, install::kFieldMorDir,
                     install::kFieldBuDir})
        shown << Field(d, id);
      Click(d, install::kIdAbort);
    });
    QCOMPARE(dialog.Execute(), 0);
    QCOMPARE(shown, fields);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Directory Targets"));
  }

  void abort_and_close_write_nothing() {
    World world;
    // Both ways out share one world, so the single check after the loop covers them together.
    for (bool escape : {false, true}) {
      install::DirectoriesDialog dialog(nullptr);
      InModal([&](QWidget* d) {
        if (escape) QTest::keyClick(d, Qt::Key_Escape);
        else Click(d, install::kIdAbort);
      });
      QCOMPARE(dialog.Execute(), 0);
    }
    QVERIFY(!fs::exists(world.windir() / "MORVEK.INI"));
  }

  void install_writes_the_fields_as_typed() {
    World world;
    WriteFile(world.windir() / "VANDREL.INI", "[User Defaults]\nBBS=(612) 555-0199\n");
    // The explicit length is needed because the literal starts with NULs: 4 of them plus the 9
    // letters of "Owl Roost" make 13. Without it the string would end at the first NUL and the
    // file would be empty.
    WriteFile(world.drive_c() / "bbs" / "system.qrd", std::string("\0\0\0\0Owl Roost", 13));
    install::DirectoriesDialog dialog(nullptr);
    InModal([&](QWidget* d) {
      d->findChild<QLineEdit*>("item201")->setText("c:\\bbs");
      d->findChild<QLineEdit*>("item203")->setText("c:\\Progs\\Morvek\\");
      Click(d, install::kIdProceed);
    });
    QCOMPARE(dialog.Execute(), 1);
    QCOMPARE(SystemSetting(morvek::key::QRDDir), std::string("c:\\bbs"));
    QCOMPARE(SystemSetting(morvek::key::MorvekDir), std::string("c:\\Progs\\Morvek\\"));
    // Typing c:\bbs into field 201 does not recompute the others: the backup directory keeps the
    // default it had when the dialog opened.
    QCOMPARE(SystemSetting(morvek::key::BUDir), std::string("c:\\vandr\\data\\backup"));
    QCOMPARE(SystemSetting(morvek::key::PriPhone), std::string("(612) 555-0199"));
    QCOMPARE(SystemSetting(morvek::key::BBSName), std::string("Owl Roost"));
  }

  void unwritable_settings_keep_the_dialog() {
    World world;
    Boxes boxes;
    fs::create_directories(world.windir() / "MORVEK.INI");  // no file can take its place
    install::DirectoriesDialog dialog(nullptr);
    bool still_open = false;
    InModal([&](QWidget* d) {
      Click(d, install::kIdProceed);
      // Taken between the two clicks, because Abort closes the dialog. The 0 from Execute() below
      // comes from that Abort, not from the failed write.
      still_open = d->isVisible();
      Click(d, install::kIdAbort);
    });
    QCOMPARE(dialog.Execute(), 0);
    QVERIFY(still_open);
    QCOMPARE(boxes.seen.size(), size_t{1});
    QVERIFY(boxes.seen[0].starts_with("System Error: Unable to write the settings file\r"));
  }

  void missing_archive_keeps_the_window() {
    World world;
    Boxes boxes;
    int quits = 0;
    // The constructor itself reports the missing archive, before there is a window to own the box;
    // hence the null owner below.
    install::WelcomeWindow window([&] { ++quits; });
    const std::string missing =
        "System Error: Unable to locate MORVEK.Z install file.  Installation halted.";
    QCOMPARE(boxes.seen, std::vector<std::string>{missing});
    QCOMPARE(boxes.owners, std::vector<QWidget*>{nullptr});
    QVERIFY(!window.archive_found());
    // Proceed asks nothing and writes nothing while the archive is missing.
    Click(&window, install::kIdProceed);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(boxes.seen, (std::vector<std::string>{missing, missing}));
    QCOMPARE(quits, 0);
    QVERIFY(!fs::exists(world.windir() / "MORVEK.INI"));
    Click(&window, install::kIdAbort);
    QCOMPARE(quits, 1);
  }

  void welcome_window_and_its_way_out() {
    // One byte is enough here: opening the window requires that the archive exists, and its length
    // matters later, during installation.
    Scene s("x");
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Welcome to Sir Morvek Install!"));
    QCOMPARE(s.window.GetItemText(install::kStatusLine),
             std::string("Waiting for installation confirmation..."));
    QVERIFY(s.boxes.seen.empty());
    s.window.showMinimized();
    QCOMPARE(s.quits, 0);
    QVERIFY(s.window.close());  // the window goes and the installer ends
    QCOMPARE(s.quits, 1);
  }

  void enter_presses_the_focused_button() {
    Scene s("x");
    s.window.Item(install::kIdAbort)->setFocus();
    // The key goes to the window, not to the button, so the window has to pass Return on to
    // whichever button has the focus.
    QTest::keyClick(&s.window, Qt::Key_Return);
    QCOMPARE(s.quits, 1);
    QVERIFY(s.boxes.seen.empty());
  }

  void abort_in_the_directories_dialog() {
    Scene s("x");
    std::string status;
    InModal([&](QWidget* d) {
      // Read while the dialog is open, since the click on Proceed returns after the whole
      // procedure has ended and the status may have changed.
      status = s.window.GetItemText(install::kStatusLine);
      Click(d, install::kIdAbort);
    });
    Click(&s.window, install::kIdProceed);
    QCOMPARE(status, std::string("Waiting for directory information..."));
    QCOMPARE(s.boxes.seen,
             std::vector<std::string>{"Procedure Halted: Warning!  Installation incomplete."});
    QCOMPARE(s.quits, 1);
    QVERIFY(s.window.outcome() == install::Outcome::kIncomplete);
    QVERIFY(!fs::exists(s.world.windir() / "MORVEK.INI"));
  }

  void settings_stay_when_the_archive_is_short() {
    Scene s(MadeUpBytes(1000), true);
    InModal([&](QWidget* d) { Click(d, install::kIdProceed); });
    Click(&s.window, install::kIdProceed);
    QCOMPARE(s.boxes.seen, std::vector<std::string>{"Procedure Halted: Warning!  Installation "
                                                  "incomplete.\rMORVEK.Z install file is too "
                                                  "short!"});
    // The dialog saves its settings before the archive is examined, so they remain after the
    // failure, while no program file has been created.
    QCOMPARE(SystemSetting(morvek::key::MorvekDir), std::string("c:\\vandr\\morvek"));
    QVERIFY(!fs::exists(s.world.drive_c() / "vandr" / "morvek" / "morvek.exe"));
    // An override cursor applies to the whole application, so one left behind by the failed
    // installation would outlast it.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  // The whole installation from the install set, through the buttons.
  void installation_from_the_install_set() {
    World world;
    fs::create_directories(world.drive_c() / "vandr");
    fs::path set(INSTALL_SET);
    fs::copy_file(set / "morvek.z", "morvek.z");
    std::string archive = ReadFile("morvek.z");
    fs::path journal = world.root() / "journal";
    // Started after World has set DDE_DIR, which the child inherits, and before the click that
    // makes the installer talk to it.
    auto progman = StartProgman(set / "progman", journal);
    QVERIFY(progman);

    Boxes boxes;
    int quits = 0;
    // The settings as they stand when the first file is announced.
    struct Watching : install::WelcomeWindow {
      using WelcomeWindow::WelcomeWindow;
      void SetLine(int id, std::string_view text) override {
        if (first_file.empty() && text.starts_with("Creating c:"))
          first_file = morvek::ReadSetting(morvek::section::SYSTEM, morvek::key::MorvekDir,
                                           "<none>", 255);
        WelcomeWindow::SetLine(id, text);
      }
      // Holds the MorvekDir setting as read at that moment, not a file name; empty until a file is
      // announced.
      std::string first_file;
    } window([&] { ++quits; });
    window.show();
    InModal([&](QWidget* d) { Click(d, install::kIdProceed); });
    Click(&window, install::kIdProceed);
    // progman is ended and waited for before its journal is read below.
    progman->Signal(SIGTERM);
    progman->Wait();

    QCOMPARE(boxes.seen, std::vector<std::string>{"Complete: Installation complete."});
    QCOMPARE(quits, 1);
    QVERIFY(window.outcome() == install::Outcome::kComplete);
    QCOMPARE(window.first_file, std::string("c:\\vandr\\morvek"));
    QCOMPARE(window.GetItemText(install::kInstructionLine), std::string("Successful installation."));
    QVERIFY(fs::is_directory(world.drive_c() / "vandr" / "data" / "backup"));

    fs::path target = world.drive_c() / "vandr" / "morvek";
    // The archive is the members' bytes laid end to end. With lengths 300 and 200, the second file
    // must equal bytes 300 to 499, and the final offset, 500, must be the archive's size, so no
    // byte is left over.
    size_t offset = 0;
    for (const install::ArchiveMember& m : install::BuiltMembers()) {
      QCOMPARE(ReadFile(target / std::string(m.file_name)), archive.substr(offset, m.length));
      offset += m.length;
    }
    QCOMPARE(offset, archive.size());
    std::string run = (target / "morvek.exe").string() + " --headless --help >/dev/null 2>&1";
    QCOMPARE(std::system(run.c_str()), 0);

    std::string lines = ReadFile(journal);
    QCOMPARE(std::count(lines.begin(), lines.end(), '\n'), 10);
    // ReplaceItem is refused with ACK- and AddItem for the same title follows, so a refusal there
    // must not stop the installation.
    QVERIFY(lines.starts_with("EXECUTE [CreateGroup(\"Vellmark\")] ACK+\n"
                              "EXECUTE [ShowGroup(\"Vellmark\", 1)] ACK+\n"
                              "EXECUTE [ReplaceItem(\"Lord Morvek, the Velmoran\")] ACK-\n"
                              "EXECUTE [AddItem(c:\\vandr\\morvek\\morvek.exe, \"Lord Morvek, "
                              "the Velmoran\")] ACK+\n"));
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries.
    QCOMPARE(std::distance(fs::directory_iterator(world.applications()), fs::directory_iterator()),
             4);
  }

  // The installer program itself, in a child on the real application loop: every way
  // out ends it within seconds, with 0 only after "Installation complete.".
  void the_installer_program_ends_by_itself() {
    World world;
    fs::create_directories(world.drive_c() / "vandr");
    fs::path set(INSTALL_SET);
    fs::copy_file(set / "morvek.z", "morvek.z");
    auto progman = StartProgman(set / "progman", world.root() / "journal");
    QVERIFY(progman);
    struct Route {
      const char* name;
      int status;
      const char* boxes;
    } routes[] = {
        {"abort", 1, ""},
        {"close", 1, ""},
        {"install", 0, "box: Installation complete.\n"},
    };
    // The routes share one world and install comes last, so the first two run before anything has
    // been installed.
    for (const Route& r : routes) {
      std::string output;
      int status = RunChild(r.name, &output);
      QVERIFY2(status == r.status, r.name);
      QCOMPARE(output, std::string(r.boxes));
    }
    QVERIFY(fs::exists(world.drive_c() / "vandr" / "morvek" / "morvek.exe"));
  }

  // The program of the install set without a display: --help is its usage and 0; without
  // --help it cannot start (1).
  void help_without_a_display() {
    const std::string program = (fs::path(INSTALL_SET) / "morvek-install").string();
    // Empty values override what the child would inherit, including the platform plugin chosen for
    // this test run.
    const morvek::ChildOptions no_display{{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}};
    for (const char* help : {"--help", "-h"}) {
      morvek::ChildProcess child({program, help}, 1, no_display);
      QCOMPARE(child.ExitWithin(10000), 0);
      // rfind from position 0 can match only at the start, so this is a prefix test.
      QVERIFY2(child.output().rfind("usage: morvek-install [--help] [--version]\n", 0) == 0,
               child.output().c_str());
      QVERIFY(child.output().find("  -h, --help") != std::string::npos);
    }
    // Here stream 2, standard error, is captured. The comparison is with the whole output, so an
    // extra message would fail it.
    morvek::ChildProcess child({program}, 2, no_display);
    QCOMPARE(child.ExitWithin(10000), 1);
    QCOMPARE(child.output(),
             std::string("morvek-install: Unable to initiate Install program. (no display)\n"));
  }

  // Started from another directory, the installer finds morvek.z beside itself.
  void the_archive_beside_the_installer() {
    World world;
    fs::path set = world.root() / "set";
    fs::create_directories(set);
    fs::copy_file(fs::path(INSTALL_SET) / "morvek.z", set / "morvek.z");
    fs::copy_file(INSTALLER_CHILD, set / "installer_child", fs::copy_options::copy_symlinks);
    std::string output;
    QCOMPARE(RunChild("abort", &output, (set / "installer_child").c_str()), 1);
    QCOMPARE(output, std::string());
    fs::remove(set / "morvek.z");
    // The abort route exits with 1 whether or not the archive is found, so the output is what
    // tells the two runs apart: empty before, the box's text now.
    QCOMPARE(RunChild("abort", &output, (set / "installer_child").c_str()), 1);
    QVERIFY2(output.find("Unable to locate MORVEK.Z") != std::string::npos, output.c_str());
  }

 private:
  // Runs the installer child on one route; its exit status, or -1 when it had not
  // ended within the children's bound (it is killed then: a loaded machine can take
  // seconds to start a Qt program, a hung one never ends). Its standard output goes to
  // *output.
  static int RunChild(const char* route, std::string* output,
                      const char* child = INSTALLER_CHILD) {
    morvek::ChildProcess installer({child, route}, 1);
    // The output is taken after this wait, so it includes what the child wrote up to its end.
    int status = installer.ExitWithin(morvek::kChildWaitMs);
    *output = installer.output();
    return status;
  }

  // progman on the test's bus, once it says that it serves.
  static std::unique_ptr<morvek::ChildProcess> StartProgman(const fs::path& program,
                                                            const fs::path& journal) {
    auto progman = std::make_unique<morvek::ChildProcess>(
        std::vector<std::string>{program.string(), "--journal", journal.string()}, 1);
    // On failure the unique_ptr destroys the child object here, and callers must check for null
    // before they go on.
    if (!progman->WaitForLine("progman: serving")) return nullptr;
    return progman;
  }
};

// Creates the QApplication that the widgets need, then runs the slots. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(InstallWindowsTest)
#include "install_windows_test.moc"
