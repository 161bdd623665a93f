#pragma once
// The backup runs: every *.qrd of the data directory compressed into the backup directory
// as a .qrz, and in the system event the screen files mirrored there too.
//
// A .qrz is compressed under the temporary name "qrz.new" in the backup directory and
// renamed over the old one only when complete and synced, so a run that stops (codec
// failure, kill, power loss) leaves the previous .qrz whole. A database file that cannot
// be opened or read is skipped and named in the status line; its old .qrz stays. So is
// one whose qrz.new does not expand to the bytes read (same length, same SHA-256): only a
// verified .qrz replaces the old one (morvek/backup/backup_record.h: the manifest and
// the generations).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/backup/codec_host.h"
#include "morvek/host/host.h"
#include "morvek/report/account.h"

namespace morvek {

// Incomplete: every file was tried and at least one was skipped (named in the status line
// and, with the log on, in the event log). Empty: the data directory held no database
// file (missing, set wrong, a share not mounted), so nothing was backed up; said as for
// Incomplete. Failed: the codec showed its failure box; the program ends with
// ExitStatus::kFailure.
enum class BackupOutcome { kCompleted, kIncomplete, kEmpty, kHalted, kFailed };

// Run Now > Backup: database files only. Callers start it only while busy_flag is clear.
// Returns what it did: completed, halted, or failed (the codec showed its failure box:
// the program ends with ExitStatus::kFailure; or files were skipped, or none was found:
// it ends with the box "Backup incomplete" that names them, or the data directory).
// full (--backup --full) compresses every file, keeping none of the last backups.
report::RunRecord BackupNow(Host& host, bool full = false);
// The system event's backup, with the screen mirror when EVENTS BuSCRs says so. Callers
// start it only while busy_flag is clear. Completed also with skipped files (the purges
// that follow go by the safety brake); halted, or failed for a codec failure or no file.
report::RunRecord EventBackup(Host& host);

// The steps the two entries share; busy_flag must already be set.
// The names of the skipped files go to *skipped_names when it is given. With [BACKUP]
// Reuse on (the default) and not full, a database file whose bytes are those the
// manifest records for its .qrz keeps that .qrz (morvek/backup/backup_step.h).
BackupOutcome BackupDatabases(Host& host, report::Account& account,
                              std::vector<std::string>* skipped_names = nullptr,
                              bool full = false);
void MirrorScreens(Host& host);

// The compression step of BackupDatabases, CompressFile unless a test puts a faulty one
// in (nullptr: CompressFile again).
using CompressFunction = CodecResult (*)(Host& host, std::string_view source_path,
                                         std::string_view target_path,
                                         std::string_view display_name, int file_number);
void SetBackupCompressor(CompressFunction compress);
// The free bytes of the file system of a backup directory (host path), statvfs's unless a
// test puts a small disk in (nullptr: statvfs again); nullopt when not known.
using FreeSpaceFunction = std::optional<std::uint64_t> (*)(const std::string& host_path);
void SetFreeSpaceProbe(FreeSpaceFunction probe);
// For benchmarks: off, each .qrz replaces the old one unchecked, with no manifest and no
// generations, as before there were any. On by default.
void SetBackupChecks(bool on);
bool BackupChecks();

}  // namespace morvek
