#pragma once
// Every setting's default, once, beside keys.h: for each key the value its readers take
// when the key is missing and the most characters they accept. Readers of one key that
// differ are listed one by one, by kind of reader: its settings dialog (which reads every
// key with room 255), the program's other readers (the run, the backups and the restore,
// the scheduler, the window), and the start-up check of the data directory.
#include <cstdlib>
#include <string_view>

#include "morvek/settings/keys.h"

namespace morvek {

enum class Reader { kDialog, kProgram, kDataCheck };

struct SettingDefault {
  std::string_view section;
  std::string_view key;
  Reader reader;
  std::string_view value;
  int max;  // characters; the reader's room is one more
};

namespace defaults_table {
using enum Reader;
namespace s = section;
namespace k = key;
inline constexpr SettingDefault kTable[] = {
    {s::SCHEDULER, k::Time, kProgram, "", 99},
    {s::SCHEDULER, k::RunMinimized, kProgram, "No", 99},
    {s::SCHEDULER, k::RunMinimized, kDialog, "No", 254},
    {s::SCHEDULER, k::RetryMinutes, kProgram, "0", 20},  // 0: no retry
    {s::SCHEDULER, k::RetryLimit, kProgram, "3", 20},
    // EVENTS: System Events dialog
    {s::EVENTS, k::PurgLog, kDialog, "No", 254},
    {s::EVENTS, k::PurgLog, kProgram, "No", 3},
    {s::EVENTS, k::PurgLogAge, kDialog, "999", 254},
    {s::EVENTS, k::PurgLogAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgRMail, kDialog, "No", 254},
    {s::EVENTS, k::PurgRMail, kProgram, "No", 3},
    {s::EVENTS, k::PurgRMailAge, kDialog, "999", 254},
    {s::EVENTS, k::PurgRMailAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgUMail, kDialog, "No", 254},
    {s::EVENTS, k::PurgUMail, kProgram, "No", 3},
    {s::EVENTS, k::PurgUMailAge, kDialog, "999", 254},
    {s::EVENTS, k::PurgUMailAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgNoCall, kDialog, "No", 254},
    {s::EVENTS, k::PurgNoCall, kProgram, "No", 3},
    {s::EVENTS, k::PurgAWOL, kDialog, "999", 254},
    {s::EVENTS, k::PurgAWOL, kProgram, "999", 4},
    {s::EVENTS, k::ExpMemChek, kDialog, "No", 254},
    {s::EVENTS, k::ExpMemChek, kProgram, "No", 3},
    {s::EVENTS, k::ExpMemCFlag, kDialog, "", 254},
    {s::EVENTS, k::ExpMemCFlag, kProgram, "", 254},
    {s::EVENTS, k::ExpMemSFlag, kDialog, "", 254},
    {s::EVENTS, k::ExpMemSFlag, kProgram, "", 254},
    {s::EVENTS, k::ExpMemTimeDay, kDialog, "", 254},
    {s::EVENTS, k::ExpMemTimeDay, kProgram, "10", 4},
    {s::EVENTS, k::ExpMemNuFRatio, kDialog, "", 254},
    {s::EVENTS, k::ExpMemNuFRatio, kProgram, "10", 4},
    {s::EVENTS, k::ExpMemNuBRatio, kDialog, "", 254},
    {s::EVENTS, k::ExpMemNuBRatio, kProgram, "10", 4},
    {s::EVENTS, k::ExpMemNuBLimit, kDialog, "", 254},
    {s::EVENTS, k::ExpMemNuBLimit, kProgram, "10", 11},
    {s::EVENTS, k::AddModToExp, kDialog, "No", 254},
    {s::EVENTS, k::AddModToExp, kProgram, "Yes", 3},
    {s::EVENTS, k::ModExpDays, kDialog, "0", 254},
    {s::EVENTS, k::ModExpDays, kProgram, "0", 3},
    {s::EVENTS, k::RunProg, kDialog, "No", 254},
    {s::EVENTS, k::RunProg, kProgram, "No", 3},
    {s::EVENTS, k::RunProgName, kDialog, "", 254},
    {s::EVENTS, k::RunProgName, kProgram, "", 254},
    {s::EVENTS, k::RunProgMin, kDialog, "No", 254},
    {s::EVENTS, k::RunProgMin, kProgram, "Less", 4},  // counts as No
    // EVENTS: Backup dialog
    {s::EVENTS, k::BuQRDs, kDialog, "No", 254},
    {s::EVENTS, k::BuQRDs, kProgram, "No", 3},
    {s::EVENTS, k::BuSCRs, kDialog, "No", 254},
    {s::EVENTS, k::BuSCRs, kProgram, "No", 3},
    // EVENTS: Public Message Purge dialog
    {s::EVENTS, k::PurgFilterMssg, kDialog, "No", 254},
    {s::EVENTS, k::PurgFilterMssg, kProgram, "No", 3},
    {s::EVENTS, k::IncludeConfList, kDialog, "Yes", 254},
    {s::EVENTS, k::IncludeConfList, kProgram, "No", 3},
    {s::EVENTS, k::MssgFilterList, kDialog, " ", 254},
    {s::EVENTS, k::MssgFilterList, kProgram, ";", 257},
    {s::EVENTS, k::PurgFilterMssgAge, kDialog, "9999", 254},
    {s::EVENTS, k::PurgFilterMssgAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgAllMssg, kDialog, "No", 254},
    {s::EVENTS, k::PurgAllMssg, kProgram, "No", 3},
    {s::EVENTS, k::PurgAllMssgAge, kDialog, "9999", 254},
    {s::EVENTS, k::PurgAllMssgAge, kProgram, "999", 4},
    {s::EVENTS, k::SilenceInfidels, kDialog, "No", 254},
    {s::EVENTS, k::SilenceInfidels, kProgram, "No", 3},
    // EVENTS: File Purge dialog
    {s::EVENTS, k::PurgFilterFile, kDialog, "No", 254},
    {s::EVENTS, k::PurgFilterFile, kProgram, "No", 3},
    {s::EVENTS, k::IncludeLibList, kDialog, "Yes", 254},
    {s::EVENTS, k::IncludeLibList, kProgram, "No", 3},
    {s::EVENTS, k::FileFilterList, kDialog, " ", 254},
    {s::EVENTS, k::FileFilterList, kProgram, ";", 257},
    {s::EVENTS, k::PurgFilterFileAge, kDialog, "9999", 254},
    {s::EVENTS, k::PurgFilterFileAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgFilterMoreOrLess, kDialog, "Less", 254},
    {s::EVENTS, k::PurgFilterMoreOrLess, kProgram, "Less", 4},
    {s::EVENTS, k::PurgFilterFileDLs, kDialog, "0", 254},
    {s::EVENTS, k::PurgFilterFileDLs, kProgram, "999", 4},
    {s::EVENTS, k::PurgAllFile, kDialog, "No", 254},
    {s::EVENTS, k::PurgAllFile, kProgram, "No", 3},
    {s::EVENTS, k::PurgAllFileAge, kDialog, "9999", 254},
    {s::EVENTS, k::PurgAllFileAge, kProgram, "999", 4},
    {s::EVENTS, k::PurgAllMoreOrLess, kDialog, "Less", 254},
    {s::EVENTS, k::PurgAllMoreOrLess, kProgram, "Less", 4},
    {s::EVENTS, k::PurgAllFileDLs, kDialog, "0", 254},
    {s::EVENTS, k::PurgAllFileDLs, kProgram, "999", 4},
    {s::EVENTS, k::DontFileAround, kDialog, "No", 254},
    {s::EVENTS, k::DontFileAround, kProgram, "Less", 3},  // counts as No
    {s::EVENTS, k::LoseOldFileRefs, kDialog, "No", 254},
    {s::EVENTS, k::LoseOldFileRefs, kProgram, "No", 3},
    // LOGGING
    {s::LOGGING, k::LogEvent, kDialog, "No", 254},
    {s::LOGGING, k::LogEvent, kProgram, "No", 3},
    {s::LOGGING, k::DisplayLog, kDialog, "No", 254},
    {s::LOGGING, k::DisplayLog, kProgram, "No", 3},
    {s::LOGGING, k::LogFileName, kDialog, "morvek.log", 254},
    {s::LOGGING, k::LogFileName, kProgram, "morvek.log", 254},
    {s::LOGGING, k::LogEntries, kDialog, "Simple", 254},
    {s::LOGGING, k::LogEntries, kProgram, "Simple", 254},
    {s::LOGGING, k::LogFileSize, kDialog, "100", 254},
    {s::LOGGING, k::LogFileSize, kProgram, "100", 254},
    // SYSTEM
    {s::SYSTEM, k::QRDDir, kDialog, "c:\\vandr\\data", 254},
    {s::SYSTEM, k::QRDDir, kDataCheck, "c:\\vandr\\data", 254},
    {s::SYSTEM, k::QRDDir, kProgram, "none", 254},
    {s::SYSTEM, k::BUDir, kDialog, "c:\\vandr\\data\\backup", 254},
    {s::SYSTEM, k::BUDir, kProgram, "none", 254},
    {s::SYSTEM, k::SCRDir, kDialog, "c:\\vandr\\scr", 254},
    {s::SYSTEM, k::SCRDir, kProgram, "none", 254},
    {s::SYSTEM, k::BBSName, kDialog, "", 254},
    {s::SYSTEM, k::NumOfLines, kDialog, "1", 254},
    {s::SYSTEM, k::PriPhone, kDialog, "(   )    -    ", 254},
    // BACKUP
    {s::BACKUP, k::Generations, kProgram, "7", 15},
    {s::BACKUP, k::CodecThreads, kProgram, "0", 15},  // 0: the hardware's threads, at most 8
    {s::BACKUP, k::Reuse, kProgram, "Yes", 3},
    // REPORT
    {s::REPORT, k::MailTo, kProgram, "", 1023},
    {s::REPORT, k::MetricsFile, kProgram, "", 1023},
    {s::REPORT, k::PingURL, kProgram, "", 1023},
    {s::REPORT, k::HistoryNights, kProgram, "400", 11},
    // SAFETY: the safety brake (no dialog)
    {s::SAFETY, k::ClockBrake, kProgram, "Yes", 20},
    {s::SAFETY, k::MaxGapDays, kProgram, "45", 20},
    {s::SAFETY, k::BackupBrake, kProgram, "Yes", 20},
    {s::SAFETY, k::MaxPurgeShare, kProgram, "0", 20},
    // POSITION
    {s::POSITION, k::LastPos, kProgram, "40,60,230,172", 19},
};
}  // namespace defaults_table

// Called when a key has no entry for its reader: in a constant expression (a dialog's
// table) that is a compile error; at run time a fault of the program.
[[noreturn]] inline void NoSettingDefault() { std::abort(); }

constexpr const SettingDefault& DefaultOf(std::string_view section, std::string_view key,
                                          Reader reader = Reader::kProgram) {
  for (const SettingDefault& d : defaults_table::kTable)
    if (d.section == section && d.key == key && d.reader == reader) return d;
  NoSettingDefault();
}

// The default of a Yes/No key, and of a number key (its decimal digits).
constexpr bool DefaultYes(std::string_view section, std::string_view key) {
  return DefaultOf(section, key).value == "Yes";
}
constexpr int DefaultNumber(std::string_view section, std::string_view key) {
  int n = 0;
  for (char c : DefaultOf(section, key).value) n = n * 10 + (c - '0');
  return n;
}

}  // namespace morvek
