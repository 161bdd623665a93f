#pragma once
// Other programs' top-level windows on the desktop, as far as the platform lets a program
// find and move them: found by title, moved and sized, minimized. On X11 the window
// manager's client list is searched (or the root window's children when no window manager
// keeps one); elsewhere nothing is found and the moves do nothing.
#include <cstdint>
#include <string_view>

namespace morvek {

using DesktopWindow = uint64_t;  // 0: none

class DesktopWindows {
 public:
  virtual ~DesktopWindows() = default;
  // The top-level window whose title is exactly title; 0 when there is none.
  virtual DesktopWindow Find(std::string_view title) = 0;
  // MoveWindow and ShowWindow(SW_SHOW): outer position x, y, size width x height (a size
  // below 1 pixel becomes 1); a minimized window stays minimized.
  virtual void Move(DesktopWindow window, int x, int y, int width, int height) = 0;
  virtual void Minimize(DesktopWindow window) = 0;
  // Lines the desktop's icons up, where the desktop has such a thing.
  virtual void ArrangeIcons() = 0;
};

// The desktop the program runs on: X11 when the program's windows are on an X server
// (and the program was built with libX11), else one that finds nothing.
DesktopWindows& TheDesktop();
// Puts another desktop in place (tests); nullptr puts the real one back. The caller keeps
// ownership.
void SetDesktop(DesktopWindows* desktop);

}  // namespace morvek
