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

enum class Reader { Dialog, Program, DataCheck };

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
    {s::SCHEDULER, k::Time, Program, "", 99},
    {s::SCHEDULER, k::RunMinimized, Program, "No", 99},
    {s::SCHEDULER, k::RunMinimized, Dialog, "No", 254},
    {s::SCHEDULER, k::RetryMinutes, Program, "0", 20},  // 0: no retry
    {s::SCHEDULER, k::RetryLimit, Program, "3", 20},
    // EVENTS: System Events dialog
    {s::EVENTS, k::PurgLog, Dialog, "No", 254},
    {s::EVENTS, k::PurgLog, Program, "No", 3},
    {s::EVENTS, k::PurgLogAge, Dialog, "999", 254},
    {s::EVENTS, k::PurgLogAge, Program, "999", 4},
    {s::EVENTS, k::PurgRMail, Dialog, "No", 254},
    {s::EVENTS, k::PurgRMail, Program, "No", 3},
    {s::EVENTS, k::PurgRMailAge, Dialog, "999", 254},
    {s::EVENTS, k::PurgRMailAge, Program, "999", 4},
    {s::EVENTS, k::PurgUMail, Dialog, "No", 254},
    {s::EVENTS, k::PurgUMail, Program, "No", 3},
    {s::EVENTS, k::PurgUMailAge, Dialog, "999", 254},
    {s::EVENTS, k::PurgUMailAge, Program, "999", 4},
    {s::EVENTS, k::PurgNoCall, Dialog, "No", 254},
    {s::EVENTS, k::PurgNoCall, Program, "No", 3},
    {s::EVENTS, k::PurgAWOL, Dialog, "999", 254},
    {s::EVENTS, k::PurgAWOL, Program, "999", 4},
    {s::EVENTS, k::ExpMemChek, Dialog, "No", 254},
    {s::EVENTS, k::ExpMemChek, Program, "No", 3},
    {s::EVENTS, k::ExpMemCFlag, Dialog, "", 254},
    {s::EVENTS, k::ExpMemCFlag, Program, "", 254},
    {s::EVENTS, k::ExpMemSFlag, Dialog, "", 254},
    {s::EVENTS, k::ExpMemSFlag, Program, "", 254},
    {s::EVENTS, k::ExpMemTimeDay, Dialog, "", 254},
    {s::EVENTS, k::ExpMemTimeDay, Program, "10", 4},
    {s::EVENTS, k::ExpMemNuFRatio, Dialog, "", 254},
    {s::EVENTS, k::ExpMemNuFRatio, Program, "10", 4},
    {s::EVENTS, k::ExpMemNuBRatio, Dialog, "", 254},
    {s::EVENTS, k::ExpMemNuBRatio, Program, "10", 4},
    {s::EVENTS, k::ExpMemNuBLimit, Dialog, "", 254},
    {s::EVENTS, k::ExpMemNuBLimit, Program, "10", 11},
    {s::EVENTS, k::AddModToExp, Dialog, "No", 254},
    {s::EVENTS, k::AddModToExp, Program, "Yes", 3},
    {s::EVENTS, k::ModExpDays, Dialog, "0", 254},
    {s::EVENTS, k::ModExpDays, Program, "0", 3},
    {s::EVENTS, k::RunProg, Dialog, "No", 254},
    {s::EVENTS, k::RunProg, Program, "No", 3},
    {s::EVENTS, k::RunProgName, Dialog, "", 254},
    {s::EVENTS, k::RunProgName, Program, "", 254},
    {s::EVENTS, k::RunProgMin, Dialog, "No", 254},
    {s::EVENTS, k::RunProgMin, Program, "Less", 4},  // counts as No
    // EVENTS: Backup dialog
    {s::EVENTS, k::BuQRDs, Dialog, "No", 254},
    {s::EVENTS, k::BuQRDs, Program, "No", 3},
    {s::EVENTS, k::BuSCRs, Dialog, "No", 254},
    {s::EVENTS, k::BuSCRs, Program, "No", 3},
    // EVENTS: Public Message Purge dialog
    {s::EVENTS, k::PurgFilterMssg, Dialog, "No", 254},
    {s::EVENTS, k::PurgFilterMssg, Program, "No", 3},
    {s::EVENTS, k::IncludeConfList, Dialog, "Yes", 254},
    {s::EVENTS, k::IncludeConfList, Program, "No", 3},
    {s::EVENTS, k::MssgFilterList, Dialog, " ", 254},
    {s::EVENTS, k::MssgFilterList, Program, ";", 257},
    {s::EVENTS, k::PurgFilterMssgAge, Dialog, "9999", 254},
    {s::EVENTS, k::PurgFilterMssgAge, Program, "999", 4},
    {s::EVENTS, k::PurgAllMssg, Dialog, "No", 254},
    {s::EVENTS, k::PurgAllMssg, Program, "No", 3},
    {s::EVENTS, k::PurgAllMssgAge, Dialog, "9999", 254},
    {s::EVENTS, k::PurgAllMssgAge, Program, "999", 4},
    {s::EVENTS, k::SilenceInfidels, Dialog, "No", 254},
    {s::EVENTS, k::SilenceInfidels, Program, "No", 3},
    // EVENTS: File Purge dialog
    {s::EVENTS, k::PurgFilterFile, Dialog, "No", 254},
    {s::EVENTS, k::PurgFilterFile, Program, "No", 3},
    {s::EVENTS, k::IncludeLibList, Dialog, "Yes", 254},
    {s::EVENTS, k::IncludeLibList, Program, "No", 3},
    {s::EVENTS, k::FileFilterList, Dialog, " ", 254},
    {s::EVENTS, k::FileFilterList, Program, ";", 257},
    {s::EVENTS, k::PurgFilterFileAge, Dialog, "9999", 254},
    {s::EVENTS, k::PurgFilterFileAge, Program, "999", 4},
    {s::EVENTS, k::PurgFilterMoreOrLess, Dialog, "Less", 254},
    {s::EVENTS, k::PurgFilterMoreOrLess, Program, "Less", 4},
    {s::EVENTS, k::PurgFilterFileDLs, Dialog, "0", 254},
    {s::EVENTS, k::PurgFilterFileDLs, Program, "999", 4},
    {s::EVENTS, k::PurgAllFile, Dialog, "No", 254},
    {s::EVENTS, k::PurgAllFile, Program, "No", 3},
    {s::EVENTS, k::PurgAllFileAge, Dialog, "9999", 254},
    {s::EVENTS, k::PurgAllFileAge, Program, "999", 4},
    {s::EVENTS, k::PurgAllMoreOrLess, Dialog, "Less", 254},
    {s::EVENTS, k::PurgAllMoreOrLess, Program, "Less", 4},
    {s::EVENTS, k::PurgAllFileDLs, Dialog, "0", 254},
    {s::EVENTS, k::PurgAllFileDLs, Program, "999", 4},
    {s::EVENTS, k::DontFileAround, Dialog, "No", 254},
    {s::EVENTS, k::DontFileAround, Program, "Less", 3},  // counts as No
    {s::EVENTS, k::LoseOldFileRefs, Dialog, "No", 254},
    {s::EVENTS, k::LoseOldFileRefs, Program, "No", 3},
    // LOGGING
    {s::LOGGING, k::LogEvent, Dialog, "No", 254},
    {s::LOGGING, k::LogEvent, Program, "No", 3},
    {s::LOGGING, k::DisplayLog, Dialog, "No", 254},
    {s::LOGGING, k::DisplayLog, Program, "No", 3},
    {s::LOGGING, k::LogFileName, Dialog, "morvek.log", 254},
    {s::LOGGING, k::LogFileName, Program, "morvek.log", 254},
    {s::LOGGING, k::LogEntries, Dialog, "Simple", 254},
    {s::LOGGING, k::LogEntries, Program, "Simple", 254},
    {s::LOGGING, k::LogFileSize, Dialog, "100", 254},
    {s::LOGGING, k::LogFileSize, Program, "100", 254},
    // SYSTEM
    {s::SYSTEM, k::QRDDir, Dialog, "c:\\vandr\\data", 254},
    {s::SYSTEM, k::QRDDir, DataCheck, "c:\\vandr\\data", 254},
    {s::SYSTEM, k::QRDDir, Program, "none", 254},
    {s::SYSTEM, k::BUDir, Dialog, "c:\\vandr\\data\\backup", 254},
    {s::SYSTEM, k::BUDir, Program, "none", 254},
    {s::SYSTEM, k::SCRDir, Dialog, "c:\\vandr\\scr", 254},
    {s::SYSTEM, k::SCRDir, Program, "none", 254},
    {s::SYSTEM, k::BBSName, Dialog, "", 254},
    {s::SYSTEM, k::NumOfLines, Dialog, "1", 254},
    {s::SYSTEM, k::PriPhone, Dialog, "(   )    -    ", 254},
    // BACKUP
    {s::BACKUP, k::Generations, Program, "7", 15},
    {s::BACKUP, k::CodecThreads, Program, "0", 15},  // 0: the hardware's threads, at most 8
    {s::BACKUP, k::Reuse, Program, "Yes", 3},
    // REPORT
    {s::REPORT, k::MailTo, Program, "", 1023},
    {s::REPORT, k::MetricsFile, Program, "", 1023},
    {s::REPORT, k::PingURL, Program, "", 1023},
    {s::REPORT, k::HistoryNights, Program, "400", 11},
    // SAFETY: the safety brake (no dialog)
    {s::SAFETY, k::ClockBrake, Program, "Yes", 20},
    {s::SAFETY, k::MaxGapDays, Program, "45", 20},
    {s::SAFETY, k::BackupBrake, Program, "Yes", 20},
    {s::SAFETY, k::MaxPurgeShare, Program, "0", 20},
    // POSITION
    {s::POSITION, k::LastPos, Program, "40,60,230,172", 19},
};
}  // namespace defaults_table

// Called when a key has no entry for its reader: in a constant expression (a dialog's
// table) that is a compile error; at run time a fault of the program.
[[noreturn]] inline void NoSettingDefault() { std::abort(); }

constexpr const SettingDefault& DefaultOf(std::string_view section, std::string_view key,
                                          Reader reader = Reader::Program) {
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
