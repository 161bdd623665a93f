#include "morvek/shell/fall.h"

#include <QLayout>
#include <QMenuBar>
#include <algorithm>

#include "morvek/host/run_control.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/tmorvek.h"
#include "morvek/shell/window_position.h"
#include "platform/program_start.h"
#include "ui/window_rect.h"

namespace morvek {

FallAnimation::FallAnimation(Frame& frame, int direction) : frame_(frame), direction_(direction) {
  frame_.ResetClient();
  origin_ = frame_.Client().pos();
  // Contents that slide up or left pass under the menu, as they left the client area.
  if (QWidget* menu = frame_.menuWidget()) menu->raise();
}

void FallAnimation::Step() {
  ui::WinRect r = ui::GetWindowRect(&frame_);
  r.bottom -= kFallHeightOff;
  auto W = static_cast<int16_t>(r.right - r.left);
  auto H = static_cast<int16_t>(r.bottom - r.top);
  FallSize size = FallStep(direction_, W, H, offsets_);
  // The frame's layout would put the client back at its next request (a status text that
  // grows, say); Frame::ResetClient lets it go again.
  if (frame_.layout()) frame_.layout()->setEnabled(false);
  TMorvek& client = frame_.Client();
  client.setGeometry(origin_.x() + offsets_.ox, origin_.y() + offsets_.oy,
                     std::max<int>(0, size.width), std::max<int>(0, size.height));
  client.update();
}

void FallAnimation::EndByPress() {
  run_state.fooling_flag = 0;
  run_state.fall_direction = 0;
  RestorePosition(frame_);
}

void FallAnimation::EndByOthers() {
  RestorePosition(frame_);
  frame_.ShowWith(platform::kSwShowNormal);
  run_state.fooling_flag = 0;
}

void FallAnimation::GiveWay() { frame_.ResetClient(); }

}  // namespace morvek
