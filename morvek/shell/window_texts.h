#pragma once
// The main window's texts: titles, box texts and status texts of the window, the menu
// commands and the close routes, as they stand ("\r" breaks the line in a box).
#include <string_view>

namespace morvek::text {

inline constexpr std::string_view kAppName = "Morvek";
// Standard error, when the window's single-instance check itself fails.
inline constexpr char kSingleInstanceFailed[] = "morvek: single instance check: %s\n";
inline constexpr std::string_view kFrameTitle = "Lord Morvek, the Velmoran v.3.3d";

// LastPos when no position was saved yet: the window is centred instead.
inline constexpr std::string_view kLastPosMarker = "40,60,230,172";
// Screen Defaults and the second start: the window's size in pixels.
inline constexpr int kDefaultWidth = 377;
inline constexpr int kDefaultHeight = 246;

inline constexpr std::string_view kTerminationCaption = "Program Termination Request";
inline constexpr std::string_view kExitWhileBusy =
    "Lord Morvek is working right now.\rDo you REALLY want to abort all operations and "
    "Exit?\r  (possible data loss may result)";
inline constexpr std::string_view kCloseWhileBusy =
    "Lord Morvek is working right now.  Do you REALLY want to abort all operations and "
    "attempt safe Exit?\r    (some data loss is possible)";

inline constexpr std::string_view kHaltCaption = "Task Termination Request";
inline constexpr std::string_view kHaltWhileIdle =
    "There is no task or event running right now.\rTry Halt! again later.";
inline constexpr std::string_view kHaltWhileBusy =
    "Lord Morvek is working right now.\rDo you REALLY want to abort all further "
    "operations?\r  (possible data loss may result)";

inline constexpr std::string_view kHaltActionCaption = "Information!";
inline constexpr std::string_view kHaltActionText =
    "You may halt the animation by double right-clicking your mouse within the Lord Morvek "
    "Window";

inline constexpr std::string_view kOpeningLog = "opening Event Log file...";
inline constexpr std::string_view kOpeningReport = "opening the report page...";
// View Log and View Report with no backup directory set (%s: DirectoryShown of BUDir).
inline constexpr std::string_view kViewLogCaption = "View Log";
inline constexpr std::string_view kViewReportCaption = "View Report";
inline constexpr char kViewNoBackupDirectory[] = "There is no backup directory: %s.";

// A windowed start beside a Morvek that holds this Windows directory and shows no
// window to come forward (a headless one): a stop box, then the start ends with 5.
// A run whose purges the safety brake held: why, and the way to let them through.
inline constexpr std::string_view kBrakeHeldCaption = "Safety Brake";
inline constexpr char kBrakeHeldBox[] =
    "The safety brake held tonight's purges: %s.\r\rIf you have checked the board and all is "
    "well, release the brake and run the purges now? The run then becomes the brake's new "
    "reference, as with morvek -E --headless --release-brake.";
inline constexpr std::string_view kAlreadyRunningCaption = "Program Start Request";
inline constexpr char kAlreadyRunning[] =
    "Lord Morvek is already running on this Windows directory (process %d).\rThis copy "
    "will not start.";
inline constexpr std::string_view kAlreadyRunningUnnamed =
    "Lord Morvek is already running on this Windows directory.\rThis copy will not start.";

// The message a second start sends the running instance.
inline constexpr std::string_view kSecondStart = "centre";

}  // namespace morvek::text
