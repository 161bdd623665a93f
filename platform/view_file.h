#pragma once
// Opens a file in a viewer, as "NOTEPAD.EXE file" did: the program that WIN.INI
// [Programs] Notepad names when it names one, else the desktop's handler (xdg-open).
#include <cstdint>
#include <string_view>

namespace platform {

enum class ViewerStart {
  Started,      // a viewer runs (or the desktop's handler took the file)
  NoViewer,     // no [Programs] Notepad, and the desktop has no handler for the file
  CannotStart,  // the named viewer (or xdg-open) could not be started: error
};

struct ViewerResult {
  ViewerStart how;
  uint16_t error;  // the starter's error number (below 32) for CannotStart, else 0
};

// path: a DOS or host path. The desktop's handler is waited for at most wait_ms: it
// tells within that time whether it found a program for the file; one still at work then
// has started it.
ViewerResult StartViewer(std::string_view path, int wait_ms = 3000);

}  // namespace platform
