/*
 * Shows the quest as a small top-level icon window that moves across the desktop after the server
 * window. The constructor prepares the frame, the shared flag and a first target; each Step then
 * lets QuestStep advance state_, moves the server window if a target was drawn, and places the
 * icon. Of the three endings, only EndByPress clears the flags in run_state and rearranges the
 * desktop; the others hide the icon, and GiveWay also brings the frame back.
 */
#include "morvek/shell/quest.h"

#include <QPainter>
#include <cstdlib>

#include "morvek/host/run_control.h"
#include "morvek/shell/desktop_windows.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/window_position.h"
#include "platform/clock.h"
#include "platform/program_start.h"
#include "ui/icons.h"
#include "ui/window_rect.h"

namespace morvek {

namespace {

constexpr int kIconStart = 40;
// Where the server window goes at the end: 15, sh - 75, width 60, height sh - 10.
constexpr int kServerEndX = 15;
constexpr int kServerEndUp = 75;
constexpr int kServerEndWidth = 60;
constexpr int kServerEndShorter = 10;

}  // namespace

QuestIcon::QuestIcon()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::Tool) {
  // Together with WindowDoesNotAcceptFocus this keeps the repeated show() in PlaceIcon from taking
  // the focus from the window in use.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kQuestIconSize, kQuestIconSize);
}

void QuestIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.drawPixmap(0, 0, ui::IconPixmap("MORVEK1", kQuestIconSize));
}

QuestAnimation::QuestAnimation(Frame& frame) : frame_(frame), icon_(new QuestIcon) {
  QSize screen = ui::ScreenSize(&frame_);
  sw_ = static_cast<int16_t>(screen.width());
  sh_ = static_cast<int16_t>(screen.height());
  frame_.ResetClient();
  frame_.ShowWith(platform::kSwMinimize);
  // state_ holds centres while window moves take top-left corners, hence the half size added here
  // and subtracted again in PlaceIcon.
  state_.icon = {kIconStart + kQuestIconHalf, kIconStart + kQuestIconHalf};
  PlaceIcon();
  run_state.fooling_flag = 1;
  std::srand(static_cast<unsigned>(platform::Now()));
  QuestPoint first = DrawQuestTarget(sw_, sh_);
  MoveServer(first, 0, 0);
  state_.target = {static_cast<int16_t>(first.x + kQuestIconHalf),
                   static_cast<int16_t>(first.y + kQuestIconHalf)};
  // 0 is below kQuestMinDistance, so the first Step draws another target and the one placed above
  // lasts only until then.
  state_.distance = 0;
}

QuestAnimation::~QuestAnimation() = default;

void QuestAnimation::Step() {
  if (std::optional<QuestPoint> drawn = QuestStep(state_, sw_, sh_)) MoveServer(*drawn, 0, 0);
  PlaceIcon();
}

void QuestAnimation::EndByPress() {
  run_state.fooling_flag = 0;
  run_state.fall_direction = 0;
  icon_->hide();
  QSize screen = ui::ScreenSize(&frame_);
  int sh = static_cast<int16_t>(screen.height());
  CentreWindow(frame_);
  // Has to follow CentreWindow, which shows the frame.
  frame_.ShowWith(platform::kSwMinimize);
  DesktopWindows& desktop = TheDesktop();
  if (DesktopWindow server = desktop.Find(kServerWindowTitle)) {
    // On a screen 768 pixels high this gives y = 693 and a height of 758. When no server window is
    // found, the move is skipped and the icons are still arranged.
    desktop.Move(server, kServerEndX, sh - kServerEndUp, kServerEndWidth, sh - kServerEndShorter);
    desktop.Minimize(server);
  }
  desktop.ArrangeIcons();
}

void QuestAnimation::EndByOthers() { icon_->hide(); }

void QuestAnimation::GiveWay() {
  icon_->hide();
  frame_.ShowWith(platform::kSwShowNormal);
}

void QuestAnimation::MoveServer(QuestPoint top_left, int width, int height) {
  DesktopWindows& desktop = TheDesktop();
  if (DesktopWindow server = desktop.Find(kServerWindowTitle))
    desktop.Move(server, top_left.x, top_left.y, width, height);
}

void QuestAnimation::PlaceIcon() {
  icon_->move(state_.icon.x - kQuestIconHalf, state_.icon.y - kQuestIconHalf);
  icon_->show();
}

}  // namespace morvek
