#pragma once
// Top-level window geometry the old way: the window rectangle includes the frame, its
// right and bottom lie just outside it (left + width, top + height), and moving a window
// gives its outer size. Screen metrics are the pixels of the window's screen.
#include <QSize>

class QWidget;

namespace ui {

struct WinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const WinRect&) const = default;
};

// GetWindowRect of a top-level window; a minimized window gives its normal rectangle.
WinRect GetWindowRect(const QWidget* window);
// MoveWindow: outer rectangle at x, y with this outer size. Before the window manager has
// framed the window its frame is unknown; the size is then applied again once it shows.
void MoveWindow(QWidget* window, int x, int y, int width, int height);
// GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN) for the window's screen (or the primary).
QSize ScreenSize(const QWidget* window);

}  // namespace ui
