/*
 * Starts a viewer for a path and acts on the answer: nothing more once it started, the host's
 * plain text display when there is no viewer, and a Stop box for what remains.
 */
#include <string>

#include "morvek/host/host.h"
#include "morvek/host/host_texts.h"
#include "platform/dos_path.h"
#include "platform/format.h"

namespace morvek {

void Host::ViewFile(std::string_view path) { ViewerAnswered(path, platform::StartViewer(path)); }

void Host::ViewerAnswered(std::string_view path, platform::ViewerResult result) {
  std::string file(path);
  if (result.how == platform::ViewerStart::Started) return;
  // CannotStart skips the plain text and goes straight to its box.
  if (result.how == platform::ViewerStart::NoViewer && ShowPlainText(platform::HostPath(file)))
    return;
  std::string message =
      result.how == platform::ViewerStart::CannotStart
          ? platform::Format(text::kViewerCannotStart, unsigned{result.error}, file.c_str())
          : platform::Format(text::kNothingShows, file.c_str());
  MessageBox(message, text::kViewerCaption, BoxIcon::Stop, BoxButtons::Ok);
}

}  // namespace morvek
