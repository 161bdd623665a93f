#pragma once
// The texts of the dialogs and their openers, as they stand.
#include <string_view>

namespace morvek::text {

// Status texts of the Configure commands.
inline constexpr std::string_view kCnfScheduler = "configuring Scheduler settings...";
inline constexpr std::string_view kCnfSysEvent = "configuring System Event settings...";
inline constexpr std::string_view kCnfMessage = "configuring Public Message Purge settings...";
inline constexpr std::string_view kCnfFile = "configuring File Purge settings...";
inline constexpr std::string_view kCnfBackup = "configuring Backup settings...";
inline constexpr std::string_view kCnfLog = "configuring Event Log settings...";
inline constexpr std::string_view kCnfBBS = "configuring BBS settings...";

// The Scheduler dialog's answer to a time it cannot read.
inline constexpr std::string_view kBadTimeCaption = "Intialization error";
inline constexpr std::string_view kBadTime = "Error: Bad time specification %s";
// The event time as the Scheduler dialog shows it, and as it stores it.
inline constexpr char kTimeStored[] = "%d:%02d";

// OK could not write the settings file (%s: its full path); the dialog stays open.
inline constexpr std::string_view kNotSavedCaption = "Settings not saved";
inline constexpr std::string_view kNotSaved =
    "Lord Morvek could not write its settings file\r%s\rCheck that the file and its "
    "directory may be written, then press OK again, or Cancel.";

}  // namespace morvek::text
