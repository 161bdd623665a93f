#pragma once
// Every section and key of MORVEK.INI, named once. Readers pass their own default and
// room at the moment of use (there is no settings object and no cache).
#include <string_view>

namespace morvek {

inline constexpr std::string_view kSettingsFile = "MORVEK.INI";
// Other programs' settings files, read by the installer.
inline constexpr std::string_view kQuarnIni = "QUARN.INI";
inline constexpr std::string_view kVandrelIni = "VANDREL.INI";

namespace section {
inline constexpr std::string_view SCHEDULER = "SCHEDULER";
inline constexpr std::string_view EVENTS = "EVENTS";
inline constexpr std::string_view LOGGING = "LOGGING";
inline constexpr std::string_view SYSTEM = "SYSTEM";
inline constexpr std::string_view POSITION = "POSITION";
// Morvek's own, beside the original sections
inline constexpr std::string_view BACKUP = "BACKUP";
inline constexpr std::string_view SAFETY = "SAFETY";
inline constexpr std::string_view REPORT = "REPORT";
// QUARN.INI and VANDREL.INI
inline constexpr std::string_view Quarn = "Quarn";
inline constexpr std::string_view UserDefaults = "User Defaults";
}  // namespace section

namespace key {
// SCHEDULER
inline constexpr std::string_view Time = "Time";
inline constexpr std::string_view RunMinimized = "RunMinimized";
// SCHEDULER: the retry of a night that could not reach the server (no dialog)
inline constexpr std::string_view RetryMinutes = "RetryMinutes";
inline constexpr std::string_view RetryLimit = "RetryLimit";
// EVENTS: System Events dialog
inline constexpr std::string_view PurgLog = "PurgLog";
inline constexpr std::string_view PurgLogAge = "PurgLogAge";
inline constexpr std::string_view PurgRMail = "PurgRMail";
inline constexpr std::string_view PurgRMailAge = "PurgRMailAge";
inline constexpr std::string_view PurgUMail = "PurgUMail";
inline constexpr std::string_view PurgUMailAge = "PurgUMailAge";
inline constexpr std::string_view PurgNoCall = "PurgNoCall";
inline constexpr std::string_view PurgAWOL = "PurgAWOL";
inline constexpr std::string_view ExpMemChek = "ExpMemChek";
inline constexpr std::string_view ExpMemCFlag = "ExpMemCFlag";
inline constexpr std::string_view ExpMemSFlag = "ExpMemSFlag";
inline constexpr std::string_view ExpMemTimeDay = "ExpMemTimeDay";
inline constexpr std::string_view ExpMemNuFRatio = "ExpMemNuFRatio";
inline constexpr std::string_view ExpMemNuBRatio = "ExpMemNuBRatio";
inline constexpr std::string_view ExpMemNuBLimit = "ExpMemNuBLimit";
inline constexpr std::string_view AddModToExp = "AddModToExp";
inline constexpr std::string_view ModExpDays = "ModExpDays";
inline constexpr std::string_view RunProg = "RunProg";
inline constexpr std::string_view RunProgName = "RunProgName";
inline constexpr std::string_view RunProgMin = "RunProgMin";
// EVENTS: Backup dialog
inline constexpr std::string_view BuQRDs = "BuQRDs";
inline constexpr std::string_view BuSCRs = "BuSCRs";
// EVENTS: Public Message Purge dialog
inline constexpr std::string_view PurgFilterMssg = "PurgFilterMssg";
inline constexpr std::string_view IncludeConfList = "IncludeConfList";
inline constexpr std::string_view MssgFilterList = "MssgFilterList";
inline constexpr std::string_view PurgFilterMssgAge = "PurgFilterMssgAge";
inline constexpr std::string_view PurgAllMssg = "PurgAllMssg";
inline constexpr std::string_view PurgAllMssgAge = "PurgAllMssgAge";
inline constexpr std::string_view SilenceInfidels = "SilenceInfidels";
// EVENTS: File Purge dialog
inline constexpr std::string_view PurgFilterFile = "PurgFilterFile";
inline constexpr std::string_view IncludeLibList = "IncludeLibList";
inline constexpr std::string_view FileFilterList = "FileFilterList";
inline constexpr std::string_view PurgFilterFileAge = "PurgFilterFileAge";
inline constexpr std::string_view PurgFilterMoreOrLess = "PurgFilterMoreOrLess";
inline constexpr std::string_view PurgFilterFileDLs = "PurgFilterFileDLs";
inline constexpr std::string_view PurgAllFile = "PurgAllFile";
inline constexpr std::string_view PurgAllFileAge = "PurgAllFileAge";
inline constexpr std::string_view PurgAllMoreOrLess = "PurgAllMoreOrLess";
inline constexpr std::string_view PurgAllFileDLs = "PurgAllFileDLs";
inline constexpr std::string_view DontFileAround = "DontFileAround";
inline constexpr std::string_view LoseOldFileRefs = "LoseOldFileRefs";
// LOGGING
inline constexpr std::string_view LogEvent = "LogEvent";
inline constexpr std::string_view DisplayLog = "DisplayLog";
inline constexpr std::string_view LogFileName = "LogFileName";
inline constexpr std::string_view LogEntries = "LogEntries";
inline constexpr std::string_view LogFileSize = "LogFileSize";
// SYSTEM
inline constexpr std::string_view QRDDir = "QRDDir";
inline constexpr std::string_view BUDir = "BUDir";
inline constexpr std::string_view SCRDir = "SCRDir";
inline constexpr std::string_view BBSName = "BBSName";
inline constexpr std::string_view NumOfLines = "NumOfLines";
inline constexpr std::string_view PriPhone = "PriPhone";
inline constexpr std::string_view MorvekDir = "MorvekDir";
// BACKUP
inline constexpr std::string_view Generations = "Generations";
inline constexpr std::string_view CodecThreads = "CodecThreads";
inline constexpr std::string_view Reuse = "Reuse";
// POSITION
inline constexpr std::string_view LastPos = "LastPos";
inline constexpr std::string_view WasMinimized = "WasMinimized";
// QUARN.INI [Quarn]: the server's data directory; VANDREL.INI [User Defaults]: the phone
inline constexpr std::string_view Data = "Data";
inline constexpr std::string_view BBS = "BBS";
// REPORT: the run's report delivered beyond BUDir (no dialog; edited by hand)
inline constexpr std::string_view MailTo = "MailTo";
inline constexpr std::string_view MetricsFile = "MetricsFile";
inline constexpr std::string_view PingURL = "PingURL";
inline constexpr std::string_view HistoryNights = "HistoryNights";
// SAFETY: the safety brake (no dialog; edited by hand)
inline constexpr std::string_view ClockBrake = "ClockBrake";
inline constexpr std::string_view MaxGapDays = "MaxGapDays";
inline constexpr std::string_view BackupBrake = "BackupBrake";
inline constexpr std::string_view MaxPurgeShare = "MaxPurgeShare";
}  // namespace key

}  // namespace morvek
