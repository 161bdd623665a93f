#pragma once
// DesktopWindows on an X server through libX11 (desktop_windows_x11.cpp), or nothing when
// the program was built without it (desktop_windows_nox11.cpp).
#include <memory>

#include "morvek/shell/desktop_windows.h"

namespace morvek {

// A desktop on its own connection to display_name (nullptr: $DISPLAY); nullptr when the
// display cannot be opened or there is no X11 support.
std::unique_ptr<DesktopWindows> OpenX11Desktop(const char* display_name);

}  // namespace morvek
