#pragma once
// The texts of the scheduler and the start-up check, as the sysop sees them.
#include <string_view>

namespace morvek::text {

// Control 151 and the status line 152.
inline constexpr std::string_view kNoEvent = "<no event scheduled>";
inline constexpr char kEventTimeShown[] = "%02d:%02d:00";  // event_hour, event_minute
inline constexpr std::string_view kWaiting = "just waiting around...";
inline constexpr std::string_view kFooling = "just fooling around!";
inline constexpr std::string_view kRescue = "coming to the rescue!";

// Boxes.
inline constexpr std::string_view kOutOfTimers = "Out of timers";
inline constexpr std::string_view kTimerError = "Timer error";
inline constexpr std::string_view kFillInDataDirectory =
    "Please remember to fill in the Quarn data directory correctly.";

// Standard error: the one Morvek per Windows directory.
inline constexpr char kAnotherInstance[] =
    "morvek: another Morvek runs on this Windows directory (process %d); this one ends\n";
inline constexpr char kAnotherInstanceUnnamed[] =
    "morvek: another Morvek runs on this Windows directory; this one ends\n";
inline constexpr char kInstanceLockFailed[] = "morvek: instance lock: %s; running without it\n";

}  // namespace morvek::text
