#pragma once
// Opens a file in a viewer. A text, as "NOTEPAD.EXE file" did: the program that WIN.INI
// [Programs] Notepad names when it names one, else the desktop's handler (xdg-open). A
// page: the desktop's handler only, which gives it to a browser.
#include <cstdint>
#include <string_view>

namespace platform {

// What the file is: a text (the log) or a page (the report, never shown as text).
enum class ViewerFor { kText, kPage };

enum class ViewerStart {
  kStarted,      // a viewer runs (or the desktop's handler took the file)
  kNoViewer,     // the desktop has no handler for the file (and a text no [Programs] Notepad)
  kCannotStart,  // the named viewer (or xdg-open) could not be started: error
};

struct ViewerResult {
  ViewerStart how;
  uint16_t error;  // the starter's error number (below 32) for CannotStart, else 0
};

// The start of a viewer, without waiting for it. A named viewer's start is known at
// once (pending false, result); the desktop's handler tells within wait_ms whether it
// found a program for the file (one still at work then has started it): until then the
// launch is pending, and answer_fd becomes readable when the answer is there.
struct ViewerLaunch {
  bool pending = false;
  ViewerResult result{ViewerStart::kStarted, 0};
  int answer_fd = -1;
};

inline constexpr int kViewerWaitMs = 3000;

// path: a DOS or host path.
ViewerLaunch LaunchViewer(std::string_view path, ViewerFor kind, int wait_ms = kViewerWaitMs);
// The answer of a pending launch (waits for it when it has not come yet); closes
// answer_fd. A launch nobody waits for any more is dropped by closing answer_fd: nothing
// is left to reap.
ViewerResult ViewerAnswer(int answer_fd);

// LaunchViewer and, when pending, its answer: waits at most wait_ms.
ViewerResult StartViewer(std::string_view path, ViewerFor kind, int wait_ms = kViewerWaitMs);

}  // namespace platform
