#include <string>

#include "morvek/host/host.h"
#include "platform/dos_path.h"
#include "platform/format.h"

namespace morvek {

namespace {
constexpr char kViewerCannotStart[] =
    "The viewer could not be started (error %u): %s cannot be shown.";
constexpr char kNothingShows[] = "Nothing on this system can show %s.";
constexpr std::string_view kViewerCaption = "View File";
}  // namespace

void Host::ViewFile(std::string_view path) { ViewerAnswered(path, platform::StartViewer(path)); }

void Host::ViewerAnswered(std::string_view path, platform::ViewerResult result) {
  std::string file(path);
  if (result.how == platform::ViewerStart::Started) return;
  if (result.how == platform::ViewerStart::NoViewer && ShowPlainText(platform::HostPath(file)))
    return;
  std::string text = result.how == platform::ViewerStart::CannotStart
                         ? platform::Format(kViewerCannotStart, unsigned{result.error}, file.c_str())
                         : platform::Format(kNothingShows, file.c_str());
  MessageBox(text, kViewerCaption, BoxIcon::Stop, BoxButtons::Ok);
}

}  // namespace morvek
