/*
 * Converts the frame's rectangle to and from the LastPos setting and moves the frame. The setting
 * holds edges while a move takes width and height, so the sizes are worked out at the move.
 * PlaceFromLastPos and RestorePosition both read the setting but treat kLastPosMarker differently:
 * the first centres the frame, the second uses the marker's numbers as a real rectangle.
 */
#include "morvek/shell/window_position.h"

#include <cstdint>
#include <cstdio>

#include "morvek/settings/settings.h"
#include "morvek/shell/frame.h"
#include "morvek/shell/window_texts.h"

namespace morvek {

std::string FormatRect(const ui::WinRect& r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%i,%i,%i,%i", r.left, r.top, r.right, r.bottom);
  return buf;
}

std::optional<ui::WinRect> ParseRect(std::string_view text) {
  std::string s(text);
  ui::WinRect r;
  // Empty text gives EOF instead of a count, which is not 4 either. Anything after the fourth
  // number is ignored.
  if (std::sscanf(s.c_str(), "%i,%i,%i,%i", &r.left, &r.top, &r.right, &r.bottom) != 4)
    return std::nullopt;
  return r;
}

ui::WinRect CentredRect(int sw, int sh) {
  auto w16 = static_cast<int16_t>(sw);
  auto h16 = static_cast<int16_t>(sh);
  // For 1024 x 768 the left edge is 647 / 2 = 323 and the top 522 / 2 = 261; right and bottom come
  // to 700 and 507, which keeps the size at 377 x 246.
  auto x = static_cast<int16_t>((w16 - text::kDefaultWidth) / 2);
  auto y = static_cast<int16_t>((h16 - text::kDefaultHeight) / 2);
  auto right = static_cast<int16_t>((w16 + text::kDefaultWidth) / 2);
  auto bottom = static_cast<int16_t>((h16 + text::kDefaultHeight) / 2);
  return {x, y, right, bottom};
}

namespace {

std::string ReadLastPos() {
  return ReadSetting(section::POSITION, key::LastPos);
}

void Move(Frame& frame, const ui::WinRect& r) {
  ui::MoveWindow(&frame, r.left, r.top, r.Width(), r.Height());
}

}  // namespace

void PlaceFromLastPos(Frame& frame) {
  std::string last = ReadLastPos();
  std::optional<ui::WinRect> r;
  if (last != text::kLastPosMarker) r = ParseRect(last);
  if (!r) r = CentredRect(ui::ScreenSize(&frame).width(), ui::ScreenSize(&frame).height());
  Move(frame, *r);
}

void CentreWindow(Frame& frame) {
  QSize screen = ui::ScreenSize(&frame);
  Move(frame, CentredRect(screen.width(), screen.height()));
  frame.show();
}

void RestorePosition(Frame& frame) {
  std::string last = ReadLastPos();
  if (last == text::kLastPosMarker) WriteSetting(section::POSITION, key::LastPos, last);
  std::optional<ui::WinRect> r = ParseRect(last);
  // The marker is itself four numbers, so this parse succeeds and r can be dereferenced below.
  if (!r) r = ParseRect(text::kLastPosMarker);
  ui::MoveWindow(&frame, r->left, r->top, r->Width(), r->Height() + 1);
  frame.show();
  frame.ResetClient();
}

void SaveMetrics(Frame& frame) {
  ui::WinRect r = ui::GetWindowRect(&frame);
  WriteSetting(section::POSITION, key::LastPos, FormatRect(r));
  Move(frame, r);
  frame.show();
}

}  // namespace morvek
