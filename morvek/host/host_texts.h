#pragma once
// The texts of the hosts as the sysop sees them: the viewer's boxes and the console's
// lines on standard error.
#include <string_view>

namespace morvek::text {

// The box when a file cannot be shown (View Log, DisplayLog).
inline constexpr std::string_view kViewerCaption = "View File";
inline constexpr char kViewerCannotStart[] =
    "The viewer could not be started (error %u): %s cannot be shown.";  // error, file
inline constexpr char kNothingShows[] = "Nothing on this system can show %s.";

// The console: every line begins with the prefix; on a terminal the progress line is
// redrawn in place from the start of the row.
inline constexpr std::string_view kConsolePrefix = "morvek: ";
inline constexpr std::string_view kRedrawRow = "\r\033[K";
inline constexpr char kBoxLine[] = "[%s] %s";                                       // caption, text
inline constexpr char kNotShownNoWindow[] = "%s is not shown: there is no window";  // path

}  // namespace morvek::text
