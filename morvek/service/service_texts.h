#pragma once
// The texts of the scheduler, the start-up check and the headless program, as the sysop
// sees them.
#include <string_view>

namespace morvek::text {

// Control 151 and the status line 152.
inline constexpr std::string_view kNoEvent = "<no event scheduled>";
inline constexpr char kEventTimeShown[] = "%02d:%02d:00";  // event_hour, event_minute
inline constexpr std::string_view kWaiting = "just waiting around...";
// A stored SCHEDULER Time that is not a time of day (the value as stored).
inline constexpr char kBadEventTime[] =
    "SCHEDULER Time=%s is not a time of day (0:00 to 23:59): no event is scheduled; "
    "Configure > Scheduler sets it";
// The same in brief for the status line's two short lines.
inline constexpr char kStatusBadEventTime[] = "Time=%s is no time of day: Configure > Scheduler";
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

// The headless program's lines on standard error.
inline constexpr char kRunOnceNow[] = "morvek: run-once mode: the maintenance run starts now\n";
inline constexpr char kSystemEventAt[] = "morvek: system event at %s\n";  // EventTimeText
inline constexpr char kNoBackupDirectory[] =
    "morvek: the backup directory %s (SYSTEM BUDir) does not exist\n";
// Headless without MORVEK.INI: the Windows directory and how it was chosen.
inline constexpr char kNoSettingsFile[] =
    "morvek: there is no MORVEK.INI in %s (the Windows directory, %s): nothing is done; "
    "set WINDIR to the directory that holds it, or make it with morvek-install\n";
inline constexpr char kWindowsDirectoryFromWindir[] = "from $WINDIR";
inline constexpr char kWindowsDirectoryDefault[] = "the default: $WINDIR is not set";
inline constexpr char kNoBackupDirectorySet[] = "morvek: no backup directory: %s\n";
inline constexpr char kFakeTimeSet[] =
    "morvek: MORVEK_FAKE_TIME is set: the clock starts at %s seconds (a test aid)\n";
inline constexpr char kBadFakeTime[] =
    "morvek: MORVEK_FAKE_TIME is not a number of seconds: '%s'\n";
inline constexpr char kBadFromDate[] = "morvek: --from takes a date YYYY-MM-DD, not '%s'\n";

// The retry of a system event that could not reach the server ([SCHEDULER] RetryMinutes).
// hour, minute, the retry's number, RetryLimit
inline constexpr char kRetryArmed[] =
    "the server could not be reached: the system event starts again at %02d:%02d (retry %d of "
    "%d)";
inline constexpr char kRetryStarts[] = "system event retry %d of %d";  // number, RetryLimit
inline constexpr char kRetryGivenUp[] =
    "the server could not be reached after %d retries: no system event until the next day";
inline constexpr char kRetryTooLate[] =
    "the server could not be reached: a retry after %d minutes would fall on the next day";
// key, value as set, the highest value, the value used
inline constexpr char kBadRetrySetting[] =
    "[SCHEDULER] %s=%s is not a number from 0 to %d: %d used";

// The service's status line for the service manager (systemctl status), its parts
// joined by kStatusJoin: "next system event 03:00; last night completed, 1,302 messages
// purged".
inline constexpr char kStatusNextEvent[] = "next system event %02d:%02d";  // hour, minute
inline constexpr char kStatusNoEvent[] = "no system event scheduled";
inline constexpr char kStatusRetryAt[] = "system event retry at %02d:%02d";  // hour, minute
inline constexpr char kStatusRunning[] = "system event running";
inline constexpr char kStatusJoin[] = "; ";
inline constexpr char kStatusNoNight[] = "no night yet";
inline constexpr char kStatusLastNight[] = "last night %s";         // outcome
inline constexpr char kStatusLastNightWhy[] = "last night %s: %s";  // outcome, reason
// The console's line after a maintenance run: what the server accepted, by kind.
inline constexpr char kNotePurged[] = "purged %s";  // "12 callers, 1,302 messages; refused 3 subjects"
inline constexpr char kStatusPurged[] = ", %s purged";  // counts: "12 callers, 1,302 messages"
inline constexpr char kStatusNothingPurged[] = ", nothing purged";
// The window's status line after a night, until the next run: the end line, the counts.
inline constexpr char kNightEndCounts[] = "%s: %s purged";
inline constexpr char kNightNothing[] = "nothing";
inline constexpr char kNightWhy[] = " (%s)";     // the record's reason when it did not complete
inline constexpr char kStatusCount[] = "%s %s";  // the number grouped by thousands, noun

// --check-settings: one line per problem on standard output, the summary on standard
// error. A MORVEK.INI line: its number, then section, key and value as the file has them.
inline constexpr char kCheckWhere[] = "MORVEK.INI line %d: [%s] %s=%s ";
inline constexpr char kCheckCut[] = "is cut to \"%s\" (the run reads %d characters)";
inline constexpr char kCheckReadAsZero[] = "is no number: the run reads 0";
inline constexpr char kCheckReadAsNo[] = "is neither Yes nor No: the run reads No";
inline constexpr char kCheckUnknownSection[] =
    "MORVEK.INI line %d: [%s] is no section Morvek reads";
inline constexpr char kCheckDidYouMeanSection[] = " (did you mean [%s]?): its keys are ignored";
inline constexpr char kCheckSecondSection[] =
    "MORVEK.INI line %d: a second [%s]: its keys are ignored (only the one of line %d is read)";
inline constexpr char kCheckUnknownKey[] = "MORVEK.INI line %d: [%s] %s is no key Morvek reads";
inline constexpr char kCheckDidYouMeanKey[] = " (did you mean %s?): it is ignored";
inline constexpr char kCheckBelongsIn[] = " there: it belongs in [%s]";
inline constexpr char kCheckIgnored[] = ": it is ignored";
inline constexpr char kCheckSecondKey[] =
    "MORVEK.INI line %d: [%s] %s again: it is ignored (only the one of line %d is read)";
inline constexpr char kCheckOutOfRange[] = "[%s] %s=%s is out of range: the default %s is used";
inline constexpr char kCheckLogName[] =
    "[LOGGING] LogFileName=%s is no plain file name in the backup directory: the log is %s";
inline constexpr char kCheckDriveNotAbsolute[] =
    "WIN.INI line %d: [Drives] %s=%s is no absolute host directory: the drive is not mapped";
inline constexpr char kCheckDriveMissing[] = "WIN.INI line %d: [Drives] %s=%s does not exist";
inline constexpr char kCheckDriveType[] =
    "WIN.INI line %d: [DriveTypes] %s=%s is none of removable, fixed, remote, none: it is "
    "passed over";
inline constexpr char kCheckNotSet[] = "[SYSTEM] %s is not set: %s sets it";
inline constexpr char kCheckUnmapped[] =
    "[SYSTEM] %s=%s is on a drive that WIN.INI [Drives] does not map";
inline constexpr char kCheckMissing[] = "[SYSTEM] %s=%s does not exist (%s)";
inline constexpr char kCheckNoDatabase[] = "[SYSTEM] %s=%s holds no database file (*.qrd)";
inline constexpr char kCheckNoRendezvous[] =
    "the rendezvous directory %s (%s) does not exist: no server runs there";
inline constexpr char kCheckNoServer[] =
    "no server answers service %s in the rendezvous directory %s (%s)";
// After either of the two above while a file event is on: the server names the libraries.
inline constexpr char kCheckLibrariesNotChecked[] =
    "the drives of the file libraries could not be checked: no server answers to name them";
inline constexpr char kCheckNoSettingsFile[] =
    "there is no MORVEK.INI in %s (the Windows directory, %s)";
inline constexpr char kCheckNone[] = "morvek: %s: no problem found\n";
inline constexpr char kCheckFound[] = "morvek: %s: %u problems found\n";
inline constexpr char kCheckFoundOne[] = "morvek: %s: 1 problem found\n";

}  // namespace morvek::text
