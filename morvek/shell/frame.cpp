/*
 * Wraps the client in a main window and passes menu commands and close requests to it. A close
 * from outside is refused and handed to the client; only after Destroy has set destroyed_ does the
 * close event go through. Minimizing or restoring by the user is written to the settings, while
 * changes made through ShowWith are not.
 */
#include "morvek/shell/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>

#include "morvek/resources/resources.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/menu_commands.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_texts.h"
#include "platform/program_start.h"
#include "ui/icons.h"

namespace morvek {

Frame::Frame(TMorvek* client) : client_(client) {
  setWindowTitle(QString::fromUtf8(text::kFrameTitle.data(),
                                   static_cast<qsizetype>(text::kFrameTitle.size())));
  setWindowIcon(ui::IconByName("MORVEK1"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  menu_ = ui::BuildMenuBar(menuBar(), kMainMenu, [this](int id) { client_->Command(id); });
  for (auto& [id, action] : menu_) action->setEnabled(IsCommandAvailable(id));
  client->SetFrame(this);
  // The main window becomes the client's parent here and deletes it with itself, so client_ is a
  // plain pointer.
  setCentralWidget(client);
  adjustSize();
}

QAction* Frame::MenuItem(int id) const {
  auto it = menu_.find(id);
  return it == menu_.end() ? nullptr : it->second;
}

void Frame::ShowWith(int show_command) {
  // Qt can deliver the state change inside the show calls below, so the flag must be set before
  // them for changeEvent to skip the setting.
  programmatic_ = true;
  switch (show_command) {
    case platform::kSwHide: hide(); break;
    case platform::kSwShowMinNoActive:
      setAttribute(Qt::WA_ShowWithoutActivating, true);
      showMinimized();
      // Cleared again so that a later show takes the focus as usual.
      setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    case platform::kSwShowMinimized:
    case platform::kSwMinimize: showMinimized(); break;
    case platform::kSwShow: show(); break;
    default:  // normal, restore
      showNormal();
      raise();
      activateWindow();
      break;
  }
  programmatic_ = false;
}

void Frame::ResetClient() {
  if (layout()) {
    layout()->setEnabled(true);  // a fall holds the layout off while it moves the client
    // Invalidating makes activate lay the client out afresh, even if the layout believes nothing
    // has changed.
    layout()->invalidate();
    layout()->activate();
  }
  client_->update();
}

void Frame::Destroy() {
  if (destroyed_) return;
  // Set before close(), because closeEvent would otherwise refuse it and send a new close request
  // to the client. It also makes a second call return at once.
  destroyed_ = true;
  close();
  client_->FrameDestroyed();
}

void Frame::closeEvent(QCloseEvent* e) {
  if (destroyed_) {
    e->accept();
    return;
  }
  // Every close from outside goes through the close routes; they destroy the frame
  // themselves when they decide to.
  e->ignore();
  client_->CloseRequest();
}

void Frame::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange && !programmatic_ && !destroyed_) {
    WriteSetting(section::POSITION, key::WasMinimized, isMinimized() ? "Yes" : "No");
  }
  QMainWindow::changeEvent(e);
}

}  // namespace morvek
