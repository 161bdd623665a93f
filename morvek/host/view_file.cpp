/*
 * Opens a file in the desktop's viewer and, when that does not start, falls back to plain text or
 * a box; the fallback is a method of its own so that a host which learns the viewer's answer later
 * takes the same path.
 */
#include <string>

#include "morvek/host/host.h"
#include "morvek/host/host_texts.h"
#include "platform/dos_path.h"
#include "platform/format.h"

namespace morvek {

void Host::ViewFile(std::string_view path, platform::ViewerFor kind) {
  ViewerAnswered(path, kind, platform::StartViewer(path, kind));
}

void Host::ViewerAnswered(std::string_view path, platform::ViewerFor kind,
                          platform::ViewerResult result) {
  std::string file(path);
  if (result.how == platform::ViewerStart::kStarted) return;
  std::string message;
  if (kind == platform::ViewerFor::kPage) {
    // Nothing here shows a page: its place, for opening it by hand.
    const std::string host = platform::HostPath(file);
    // When HostPath gives nothing, the box names the path as the caller passed it.
    message = platform::Format(text::kNothingShows, (host.empty() ? file : host).c_str());
  } else if (result.how == platform::ViewerStart::kNoViewer &&
             ShowPlainText(platform::HostPath(file))) {
    return;
  } else {
    message = result.how == platform::ViewerStart::kCannotStart
                  ? platform::Format(text::kViewerCannotStart, unsigned{result.error}, file.c_str())
                  : platform::Format(text::kNothingShows, file.c_str());
  }
  MessageBox(message, text::kViewerCaption, BoxIcon::kStop, BoxButtons::kOk);
}

}  // namespace morvek
