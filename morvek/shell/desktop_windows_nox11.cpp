/*
 * Opens no display; the nullptr makes RealDesktop fall back to NoDesktop.
 */
#include "morvek/shell/desktop_windows_x11.h"

namespace morvek {

std::unique_ptr<DesktopWindows> OpenX11Desktop(const char*) { return nullptr; }

}  // namespace morvek
