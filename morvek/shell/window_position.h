#pragma once
// Where the frame goes: the saved rectangle (LastPos), the centre of the screen, and the
// commands Redraw, Screen Defaults and Save Metrics.
#include <optional>
#include <string>
#include <string_view>

#include "ui/window_rect.h"

namespace morvek {

class Frame;

// "%i,%i,%i,%i" (left, top, right, bottom).
std::string FormatRect(const ui::WinRect& r);
// sscanf "%i,%i,%i,%i" (decimal, 0x hex and 0 octal, as %i takes them); nothing when
// fewer than four numbers are there.
std::optional<ui::WinRect> ParseRect(std::string_view text);
// The centred rectangle of Screen Defaults for a screen of sw x sh pixels (16-bit
// arithmetic, division toward zero).
ui::WinRect CentredRect(int sw, int sh);

// Set-up step 6: LastPos as saved, or centred when it is the marker (or not four
// numbers). Moves without activating.
void PlaceFromLastPos(Frame& frame);
// Screen Defaults: centred at 377 x 246, shown. Nothing saved.
void CentreWindow(Frame& frame);
// Redraw: LastPos (writing the marker back when it reads as the marker), the frame moved
// there one pixel taller than saved, shown; the client fills the frame again.
void RestorePosition(Frame& frame);
// Save Metrics: the frame's rectangle to LastPos, and the frame moved to it, shown.
void SaveMetrics(Frame& frame);

}  // namespace morvek
