#pragma once
// The texts of the hosts as the sysop sees them: the viewer's boxes, the console's lines
// on standard error and the start and end notes of the runs.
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
// A box: caption, text.
inline constexpr char kBoxLine[] = "[%s] %s";
// View Log without a window: the path.
inline constexpr char kNotShownNoWindow[] = "%s is not shown: there is no window";

// The notes: "<work> started", "<work> <ending>".
inline constexpr char kNoteStarted[] = "%s started";  // work
inline constexpr char kNoteEnded[] = "%s %s";         // work, ending
inline constexpr char kWorkSystemEvent[] = "system event";
inline constexpr char kWorkMaintenanceRun[] = "maintenance run";
inline constexpr char kWorkBackup[] = "backup";
inline constexpr char kWorkRestore[] = "restore";
inline constexpr char kEndDone[] = "done";
inline constexpr char kEndHeld[] = "held by the safety brake";
inline constexpr char kEndIncomplete[] = "did not complete";
inline constexpr char kEndHalted[] = "halted";
inline constexpr char kEndFailed[] = "failed";
inline constexpr char kEndUnreachable[] = "stopped: the server could not be reached";
inline constexpr char kEndLost[] = "stopped: the server was lost";
inline constexpr char kEndRefused[] = "refused: the server runs";

}  // namespace morvek::text
