// Pictures of the settings dialogs, the about box and the help viewer, for looking at the
// layout by eye under Xvfb: dialog_screenshot OUTDIR. Each dialog is saved twice, as
// shown (NAME.png) and with the template's rectangles drawn over it (NAME-template.png),
// so that every control can be checked against its place in dialog units.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "morvek/dialogs/help_viewer.h"
#include "morvek/dialogs/bbsinfo_dlg.h"
#include "morvek/dialogs/backup_dlg.h"
#include "morvek/dialogs/sysevent_dlg.h"
#include "morvek/dialogs/file_dlg.h"
#include "morvek/dialogs/logging_dlg.h"
#include "morvek/dialogs/message_dlg.h"
#include "morvek/dialogs/scheduler_dlg.h"
#include "morvek/host/scripted_host.h"
#include "morvek/resources/dialog_templates.h"
#include "morvek/resources/resources.h"

using namespace morvek;

namespace {

// Returns true only if each picture it tried was saved. A widget without DialogItems gets just the
// plain one.
bool Save(QWidget& w, const QString& dir, const QString& name) {
  QPixmap shot = w.grab();
  // Saved before the painter starts, because the rectangles are drawn into this same pixmap.
  bool ok = shot.save(dir + "/" + name + ".png");
  if (auto* items = dynamic_cast<ui::DialogItems*>(&w)) {
    QPainter p(&shot);
    p.setPen(QColor(255, 0, 0, 160));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
    // is shrunk by one: an 80 by 20 control gets an outline covering exactly 80 by 20 pixels.
    for (const ui::Control& c : items->GetTemplate().controls)
      p.drawRect(ui::UnitsToPixels(c.x, c.y, c.cx, c.cy, items->Units()).adjusted(0, 0, -1, -1));
    // The painter has to let go of the pixmap before it is saved again.
    p.end();
    // The save stands before && so that it is still tried when the first one failed.
    ok = shot.save(dir + "/" + name + "-template.png") && ok;
  }
  std::fprintf(stderr, "%s: %dx%d %s\n", qPrintable(name), w.width(), w.height(),
               ok ? "saved" : "NOT saved");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fputs("usage: dialog_screenshot OUTDIR\n", stderr);
    return 2;
  }
  QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  RegisterMorvekIcons();
  ScriptedHost host;
  QWidget owner;
  owner.resize(420, 260);
  owner.show();

  // These dialogs have both a unique_ptr and a Qt parent. That works because the vector is
  // declared after owner and destroyed first: each dialog leaves its parent's child list as it
  // goes, so owner does not delete it again.
  std::vector<std::pair<QString, std::unique_ptr<QWidget>>> shots;
  shots.emplace_back("scheduler", std::make_unique<TCnfSchdDlg>(&owner, host));
  shots.emplace_back("sysevent", std::make_unique<TCnfEvntDlg>(&owner));
  shots.emplace_back("message", std::make_unique<TCnfMessageDlg>(&owner));
  shots.emplace_back("file", std::make_unique<TCnfFileDlg>(&owner));
  shots.emplace_back("backup", std::make_unique<TCnfBUDlg>(&owner));
  shots.emplace_back("log", std::make_unique<TCnfLogDlg>(&owner));
  shots.emplace_back("bbs", std::make_unique<TCnfBBSDlg>(&owner));
  shots.emplace_back("about", std::make_unique<ui::TemplateDialog>(kAboutDlg, &owner));
  bool ok = true;
  for (auto& [name, w] : shots) {
    w->show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    ok = Save(*w, dir, name) && ok;
    w->hide();
  }
  HelpViewer::ShowContext(&owner, kHelpGeneral);
  // Fires only once app.exec() below is running, which gives the viewer 300 ms to appear. The
  // captured references stay valid because main does not return before exec does.
  QTimer::singleShot(300, [&] {
    ok = Save(*HelpViewer::Current(), dir, "help-3120") && ok;
    HelpViewer::ShowContext(&owner, kHelpLogFile);
    QApplication::processEvents();
    ok = Save(*HelpViewer::Current(), dir, "help-3125") && ok;
    // Exit status 1 means at least one picture was not saved; 2 is kept for a missing argument.
    app.exit(ok ? 0 : 1);
  });
  return app.exec();
}
