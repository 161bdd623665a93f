#pragma once
// Every text of the maintenance run, in one place, as the sysop and the server see them:
// status lines, message boxes, log lines, commands and request items. The formats follow
// the wsprintf rules; Format() fills them (%lu ids, %ld days and cutoffs, %u counts).
#include <cstdint>
#include <string>

#include "morvek/settings/event_table.h"
#include "platform/format.h"

namespace morvek::text {

// --- status line ---
inline constexpr char kStatusPurgLog[] = "purging BBS log...";
inline constexpr char kStatusPurgRMail[] = "purging read mail items...";
inline constexpr char kStatusPurgUMail[] = "purging unread mail items...";
inline constexpr char kStatusCollectCallers[] = "collecting caller information...";
inline constexpr char kStatusPurgeCaller[] = "purging inactive caller #%lu...";
inline constexpr char kStatusResetMember[] = "resetting expired member #%lu...";
inline constexpr char kStatusBadLimits[] =
    "membership limits hold more than digits: limits not sent...";
inline constexpr char kStatusCollectDeadMsgs[] = "collecting dead messages...";
inline constexpr char kStatusCollectDeadSubjs[] = "collecting dead subjects...";
inline constexpr char kStatusPurgeDeadMsg[] = "purging dead message #%lu...";
inline constexpr char kStatusPurgeDeadSubj[] = "purging dead subject #%lu...";
inline constexpr char kStatusCollectOldMsgs[] = "collecting old messages...";
inline constexpr char kStatusCollectEmptySubjs[] = "collecting empty subjects...";
inline constexpr char kStatusPurgePublicMsg[] = "purging public message #%lu...";
inline constexpr char kStatusPurgeEmptySubj[] = "purging empty subject #%lu...";
inline constexpr char kStatusCollectFilteredMsgs[] = "collecting empty messages (filtered)...";
inline constexpr char kStatusCollectFilteredSubjs[] = "collecting empty subjects (filtered)...";
inline constexpr char kStatusPurgeFilteredMsg[] = "purging filtered message #%lu...";
inline constexpr char kStatusPurgeFilteredSubj[] = "purging filtered subject #%lu...";
inline constexpr char kStatusCollectOldFiles[] = "collecting old files...";
inline constexpr char kStatusPurgeFile[] = "purging file #%lu...";
inline constexpr char kStatusCollectDeadFiles[] = "collecting dead files...";
inline constexpr char kStatusPurgeFileRef[] = "purging file reference #%lu...";
inline constexpr char kStatusLogNameRefused[] =
    "LogFileName leaves the backup directory: logging to %s...";
inline constexpr char kStatusMissingLibrary[] =
    "library directory %s is not there: its records kept...";
inline constexpr char kStatusUnusableDrive[] = "library %s: its drive is passed over...";
inline constexpr char kStatusEmptyLibrary[] =
    "library %s holds none of its records' files (not mounted?): its records kept...";
// The status line holds two short lines: these say in brief what the log and the run's
// record (kReason...) say whole.
inline constexpr char kStatusLost[] = "lost The Quarn during %s: run stopped";
inline constexpr char kStatusSilent[] = "Quarn silent during %s: run stopped";
inline constexpr char kReasonLost[] = "lost the connection to The Quarn during %s: run stopped";
inline constexpr char kReasonSilent[] = "The Quarn stopped answering during %s: run stopped";

// --- message boxes ---
inline constexpr char kCaptionSystemError[] = "System Error";
inline constexpr char kBoxUnreachable[] = "Unable to contact The Quarn";
inline constexpr char kBoxNoUserBase[] = "Unable to open the user base.";
inline constexpr char kBoxNoMessageBase[] = "Unable to open the message base.";
inline constexpr char kBoxNoFileBase[] = "Unable to open the file base.";
inline constexpr char kCaptionLogError[] = "ERROR!";
inline constexpr char kBoxNoLog[] = "Cannot create or open log file.";
// Before that box, for the console, when the log has no directory (DirectoryShown of BUDir).
inline constexpr char kLogNoDirectory[] = "the event log has no directory: %s";
inline constexpr char kCaptionExecError[] = "Execution error";
// The program comes first and the code second; the escaped quotes show where a name with spaces
// ends.
inline constexpr char kBoxExecFailed[] = "Execution of external program \"%s\" failed. Error Code %d";

// --- event log ---
inline constexpr char kProgramTitle[] = "Lord Morvek, the Velmoran v.3.3d";
inline constexpr char kLogBegin[] = "\nBEGIN Lord Morvek System Event Log for %s";
inline constexpr char kLogEnd[] = "END Log File for %s\n********** %s **********\n\n";
inline constexpr char kLogFakeTime[] =
    "  MORVEK_FAKE_TIME is set (a test aid): the times of this entry are not the real ones.\n\n";
inline constexpr char kLogPurgLog[] = "  Call Log purged of entries %ld days old.\n\n";
inline constexpr char kLogPurgRMail[] = "  Read Mail Items older than %ld days purged.\n\n";
inline constexpr char kLogPurgUMail[] = "  Unread Mail Items older than %ld days purged.\n\n";
inline constexpr char kLogPurgeCaller[] = "    Purging inactive caller #%lu.\n";
inline constexpr char kLogCallersTotal[] = "  Total %u inactive callers purged.\n\n";
inline constexpr char kLogResetMember[] = "    Resetting expired membership #%lu.\n";
inline constexpr char kLogMembersTotal[] = "  Total %u expired memberships reset.\n\n";
inline constexpr char kLogBadLimits[] =
    "  Membership limits not sent: ExpMemTimeDay, ExpMemNuBLimit, ExpMemNuFRatio and "
    "ExpMemNuBRatio must hold decimal digits only.\n\n";
inline constexpr char kLogPurgeDeadMsg[] = "    Purging dead message #%lu.\n";
inline constexpr char kLogPurgeDeadSubj[] = "    Purging dead subject #%lu.\n";
inline constexpr char kLogDeadMsgsTotal[] =
    "  %u dead Public Message Items and associated Empty Subjects purged.\n\n";
inline constexpr char kLogPurgePublicMsg[] = "    Purging public message #%lu.\n";
inline constexpr char kLogPurgeEmptySubj[] = "    Purging empty subject #%lu.\n";
inline constexpr char kLogOldMsgsTotal[] =
    "  %u Public Message Items and associated Empty Subjects older than %ld days purged.\n\n";
inline constexpr char kLogPurgeFilteredMsg[] = "    Purging filtered message #%lu.\n";
inline constexpr char kLogPurgeFilteredSubj[] = "    Purging filtered subject #%lu.\n";
inline constexpr char kLogFilteredMsgsTotal[] =
    "  %u Public Message Items and associated Empty Subjects (filtered), older than %ld days "
    "purged.\n\n";
inline constexpr char kLogDeleting[] = "    Deleting %s.\n";
inline constexpr char kLogPurgeFile[] = "    Purging file #%lu.\n";
inline constexpr char kLogFilesGlobal[] =
    "  %u Files older than %ld days and %s %i d/l's purged (global).\n\n";
inline constexpr char kLogFilesFiltered[] =
    "  %u Files older than %ld days and %s %i d/l's purged (filtered).\n\n";
inline constexpr char kMoreThan[] = "more than";
inline constexpr char kLessThan[] = "less than";
inline constexpr char kLogPurgeFileRef[] = "    Purging dead file reference #%lu.\n";
inline constexpr char kLogFileRefsTotal[] =
    "  %u Dead Files references purged from Quarn's FILE.QRD.\n\n";
inline constexpr char kLogNameRefused[] =
    "  LogFileName \"%s\" is not a plain file name in the backup directory; this log is "
    "%s.\n\n";
inline constexpr char kLogMissingLibrary[] =
    "  Library directory %s is not there: none of its file references purged.\n\n";
inline constexpr char kLogEmptyLibrary[] =
    "  Library %s holds none of its records' files (a share or drive not mounted?): none of "
    "its file references purged.\n\n";
// A library whose drive the file events pass over: path, then its drive letter.
inline constexpr char kLogDriveUnmapped[] =
    "  Library %s is on %c:, which WIN.INI [Drives] does not map: its files are not "
    "purged.\n\n";
inline constexpr char kLogDriveRemovable[] =
    "  Library %s is on %c:, a removable drive (WIN.INI [DriveTypes]): its files are not "
    "purged.\n\n";
inline constexpr char kLogDriveNone[] =
    "  Library %s is on %c:, which is neither a fixed nor a network drive: its files are not "
    "purged.\n\n";
inline constexpr char kLogDriveNotExamined[] =
    "  Library %s is on no drive that can be examined: its files are not purged.\n\n";
// Said by a preview only: the run passes over these files without a word.
inline constexpr char kLogUnsafeName[] =
    "  The Quarn names file #%lu \"%s\", not a plain file name: %s.\n\n";
inline constexpr char kUnsafeNameNotDeleted[] = "not deleted on disk";
inline constexpr char kUnsafeNameKept[] = "its reference kept";
inline constexpr char kLogWildcardName[] =
    "  The Quarn names file #%lu \"%s\", a name with wildcards: %s.\n\n";
inline constexpr char kStatusWildcardName[] = "file #%lu has wildcards in its name, left alone...";
inline constexpr char kLogAmbiguousName[] =
    "  No file is named %s exactly and several differ from it only in case: none of them "
    "deleted on disk.\n\n";
inline constexpr char kLogLost[] =
    "  Lost the connection to The Quarn during %s; run stopped, nothing more purged.\n\n";
inline constexpr char kLogSilent[] =
    "  The Quarn left %d calls in a row unanswered during %s; connection taken as lost, run "
    "stopped, nothing more purged.\n\n";
// An item's log line (kLogPurgeCaller...) without its full stop, then one of these: its
// command went out and the wait ended without an answer.
inline constexpr char kLogUnansweredStopped[] =
    ": sent, no answer before the run stopped; the server may have carried it out.\n";
inline constexpr char kLogUnansweredLost[] =
    ": sent, no answer before the connection was lost; the server may have carried it out.\n";
inline constexpr char kLogUnansweredLate[] =
    ": sent, no answer within %d seconds; the server may have carried it out.\n";
// A run that stopped before its end: the last line of its entry (a lost conversation's
// is kLogLost or kLogSilent).
inline constexpr char kLogHalted[] = "  Run halted by the sysop; nothing more purged.\n\n";
// Where the run looked for the server: service, rendezvous directory, how it was chosen.
// The console's line, and the log's line before kLogUnreachable.
inline constexpr char kServerService[] = "QUARN";
inline constexpr char kNoteUnreachable[] =
    "no server answered service %s in the rendezvous directory %s (%s): is The Quarn "
    "running, with the same DDE_DIR?";
inline constexpr char kLogUnreachableWhere[] =
    "  No server answered service %s in the rendezvous directory %s (%s).\n";
inline constexpr char kLogUnreachable[] =
    "  Unable to contact The Quarn; run stopped, nothing purged.\n\n";
inline constexpr char kLogRanProgram[] = "  Ran external program %s successfully.\n\n";
inline constexpr char kLogProgramFailed[] = "  %s failed to run.\n\n";

// --- the safety brake: status line, log lines and the reasons they give ---
inline constexpr char kStatusRecording[] = "previewing %s...";
inline constexpr char kStatusCounting[] = "safety brake counting %s...";
// The status line has room for little: the event by its short name (EventRow::name) and the
// reason in brief there, the event's title and the reason in full in the log.
inline constexpr char kStatusBrakeHeld[] = "brake held %s: %s...";
inline constexpr char kLogBrakeHeld[] =
    "  Held by the safety brake: %s. Once you have checked the board, morvek -E --headless "
    "--release-brake runs the purges and makes that run the reference.\n\n";
// The clock's reasons name the date they check against: kLastRunWords or kNewestBaseWords.
inline constexpr char kWhyClockBack[] = "the clock reads %s, earlier than %s (%s)";
inline constexpr char kWhyClockGap[] = "the clock reads %s, more than %ld days after %s (%s)";
inline constexpr char kLastRunWords[] = "the last completed run";
inline constexpr char kNewestBaseWords[] = "the newest date in the bases";
inline constexpr char kWhyBackup[] =
    "the backup before the run skipped a database file or found none";
inline constexpr char kWhyNoBackup[] =
    "the last completed run saw a backup in %s, which is not there now, holds none or lacks "
    "the brake's copy of that run (a backup disk not mounted?)";
inline constexpr char kBriefClockBack[] = "clock before last run";
inline constexpr char kBriefClockGap[] = "%ld+ days since last run";
inline constexpr char kBriefClockBackBases[] = "clock before newest base date";
inline constexpr char kBriefClockGapBases[] = "%ld+ days after newest base date";
inline constexpr char kBriefBackup[] = "backup incomplete";
inline constexpr char kBriefNoBackup[] = "no backup in backup directory";
inline constexpr char kBriefShare[] = "over %ld%% of its base";
inline constexpr char kWhyShare[] =
    "it would remove %lu of %lu records, more than MaxPurgeShare %ld%%";
inline constexpr char kLogBrakeReleased[] = "  Safety brake released for this run.\n\n";
inline constexpr char kLogDamagedReference[] =
    "  Safety brake: %s is damaged; it is written anew after this run.\n\n";
inline constexpr char kLogNoReference[] =
    "  Safety brake: earlier runs were recorded but neither copy of the last completed run "
    "can be read; the clock is checked against the newest date in the bases (%s).\n\n";
inline constexpr char kLogNoReferenceNoDates[] =
    "  Safety brake: earlier runs were recorded but neither copy of the last completed run "
    "can be read, and the bases hold no date: the clock is not checked.\n\n";
inline constexpr char kLogReferenceUnwritable[] =
    "  Safety brake: cannot write %s; the next run checks against the other copy of the "
    "reference.\n\n";
inline constexpr char kLogBadSafetySetting[] =
    "  Safety brake: [SAFETY] %s=%s is out of range; the default %s is used.\n\n";
inline constexpr char kStatusBadSafetySetting[] = "[SAFETY] %s=%s out of range, %s used...";

// --- the safety rules whose decisions a preview lists, by the names its JSON gives ---
inline constexpr char kRuleMissingLibrary[] = "missing_library";
inline constexpr char kRuleEmptyLibrary[] = "empty_library";
inline constexpr char kRuleUnusableDrive[] = "library_drive";
inline constexpr char kRuleUnsafeName[] = "unsafe_file_name";
inline constexpr char kRuleAmbiguousName[] = "ambiguous_file_name";
inline constexpr char kRuleWildcardName[] = "wildcard_file_name";
inline constexpr char kRuleBrake[] = "safety_brake";
inline constexpr char kRuleBadSafetySetting[] = "safety_setting";
inline constexpr char kRuleBadLimits[] = "membership_limits";
inline constexpr char kRuleNoBase[] = "base_unreadable";
inline constexpr char kRuleLogName[] = "log_name";

// The names of the events, as a lost conversation names them and as their dialog labels
// them, are in morvek/settings/event_table.h.

// --- server vocabulary: execute commands ---
inline constexpr char kCmdPurgeLog[] = "[purgelog(%ld)]";
// The first argument is the cutoff for read mail, the second for unread. The fixed one equals
// kLongAgo, which no item is older than, so unread mail is left alone.
inline constexpr char kCmdPurgeReadMail[] = "[purgemail(%ld,1000000000)]";
// The mirror of the command above: read mail gets the cutoff that nothing meets.
inline constexpr char kCmdPurgeUnreadMail[] = "[purgemail(1000000000,%ld)]";
inline constexpr char kCmdDeleteUser[] = "[delete(USER,%lu)]";
// SendFlags receives this or kCmdClearFlag as a parameter and fills either with the id, then the
// flag, so both must keep that order.
inline constexpr char kCmdSetFlag[] = "[setflag(%lu,%s)]";
inline constexpr char kCmdClearFlag[] = "[clearflag(%lu,%s)]";
// For member 12 with limits 60, 500, 10 and 20:
// "[set(USER,12,DayTime=60,DayByte=500,FileRatio=10,ByteRatio=20,Expiration=2147483648)]". The
// last number is kNoExpiry.
inline constexpr char kCmdSetLimits[] =
    "[set(USER,%lu,DayTime=%s,DayByte=%s,FileRatio=%s,ByteRatio=%s,Expiration=%lu)]";
// Sent after kCmdSetLimits, whose expiry it replaces.
inline constexpr char kCmdSetExpiration[] = "[set(USER,%lu,Expiration=%lu)]";
inline constexpr char kCmdDeleteMessage[] = "[delete(message,%lu)]";
inline constexpr char kCmdDeleteSubject[] = "[delete(subject,%lu)]";
inline constexpr char kCmdDeleteFile[] = "[delete(file,%lu)]";

// --- server vocabulary: request items ---
inline constexpr char kItemUserHandle[] = "USER Handle id==%ld";
// Request items print the id signed, commands print it unsigned: the same id needs Ld here and Lu
// there.
inline constexpr char kItemSubjectConf[] = "SUBJECT ConfID id==%ld";
inline constexpr char kItemLibraryPath[] = "LIBRARY Path id==%ld";
inline constexpr char kItemFileName[] = "FILE Name id==%ld";

}  // namespace morvek::text

namespace morvek {

// Format (platform/format.h). Pass ids as unsigned long (%lu), signed 32-bit numbers as
// long (%ld): the helpers below do the casts.
using platform::Format;

inline unsigned long Lu(uint32_t v) { return v; }
// Keeps the 32 bits and reads them as signed: 2147483647 stays as it is, 4294967295 becomes -1.
inline long Ld(uint32_t v) { return static_cast<int32_t>(v); }
// An int64_t argument fits neither overload better and does not compile, so a wide value must be
// narrowed by the caller.
inline long Ld(int32_t v) { return v; }

}  // namespace morvek
