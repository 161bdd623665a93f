/*
 * Joins the window's event sources to the code that acts on them: Escape and menu ids go to
 * MenuCommand, close requests to WindowSystemClose, the one-second timer to TimerTick. SetFrame
 * must come before SetupWindow and the close, since frame_ starts null and is dereferenced there.
 * Closing runs from CloseMainWindow through the frame's Destroy to FrameDestroyed, which stops the
 * timer and ends the loop.
 */
#include "morvek/shell/tmorvek.h"

#include <QShortcut>

#include "morvek/host/run_control.h"
#include "morvek/resources/resources.h"
#include "morvek/settings/settings.h"
#include "morvek/shell/dialog_commands.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/menu_commands.h"
#include "morvek/service/scheduler.h"
#include "morvek/shell/window_position.h"
#include "morvek/shell/window_texts.h"
#include "platform/program_start.h"
#include "ui/window_rect.h"

namespace morvek {

// QtHost's constructor only stores the reference, so it can be given this object while it is still
// being built.
TMorvek::TMorvek() : ui::TemplateWidget(kMorvekTemplate), host_(std::make_unique<QtHost>(*this)) {
  auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancel->setContext(Qt::WindowShortcut);
  connect(cancel, &QShortcut::activated, this, [this] { Command(CM_CANCEL); });
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

TMorvek::~TMorvek() = default;

void TMorvek::SetupWindow() {
  SetUpSchedule(*host_);
  timer_.start();
  if (!run_state.run_once) {
    std::string minimized = ReadSetting(section::SCHEDULER, key::RunMinimized);
    if (IsYes(minimized)) run_state.show_command = platform::kSwShowMinNoActive;
  }
  PlaceFromLastPos(*frame_);
}

void TMorvek::CloseMainWindow() {
  // Position and state are read before Destroy, while the frame still has them.
  WriteSetting(section::POSITION, key::LastPos, FormatRect(ui::GetWindowRect(frame_)));
  WriteSetting(section::POSITION, key::WasMinimized, frame_->isMinimized() ? "Yes" : "No");
  CloseHelp();
  frame_->Destroy();
}

void TMorvek::Command(int id) { MenuCommand(*this, id); }

void TMorvek::CloseRequest() { WindowSystemClose(*this); }

void TMorvek::SecondStart() {
  CentreWindow(*frame_);
  frame_->ShowWith(platform::kSwShowNormal);
}

void TMorvek::Tick() {
  // Keeps scheduled work from starting once the frame is destroyed; a frame that was not set yet
  // does not hold the tick back.
  if (frame_ && frame_->Destroyed()) return;
  TimerTick(*host_);
}

void TMorvek::FrameDestroyed() {
  timer_.stop();
  host_->EndLoop();
}

}  // namespace morvek
