#pragma once
// The texts of the backups and the restore, wsprintf-style, as the sysop sees them in the
// status line, the boxes and the event log (the codec's own are in codec_texts.h).
#include <string_view>

namespace morvek::text {

// Status lines and skip texts of the backups (%s: the file name).
inline constexpr char kStatusReading[] = "reading %s...";
inline constexpr char kStatusCompressing[] = "compressing %s...";
inline constexpr char kStatusMirroring[] = "mirroring screens...";
inline constexpr char kStatusBackupIncomplete[] = "backup incomplete, skipped %s...";
inline constexpr char kSkipUnreadable[] = "cannot read %s, skipped...";
inline constexpr char kSkipUnwritable[] = "cannot write the backup of %s, skipped...";
inline constexpr char kSkipTempTaken[] =
    "cannot write the backup of %s: a link or other non-file stands at a temporary name in "
    "the backup directory, skipped...";
inline constexpr char kSkipTooLarge[] = "%s is too large to back up, skipped...";
inline constexpr char kSkipNotVerified[] = "the backup of %s does not verify, skipped...";
inline constexpr char kSkipNoHistory[] = "cannot keep the last backup of %s in history, skipped...";
inline constexpr char kSkipNoManifest[] = "cannot write the manifest, the backup of %s skipped...";
inline constexpr char kStatusManifestRenewed[] = "%s was unreadable, a new one is written...";
inline constexpr char kStatusCannotWrite[] = "cannot write %s...";
// Too little free space for the night's backups beside all generations (%u: how many
// are kept).
inline constexpr char kStatusFewerGenerations[] =
    "too little disk space for the backups and every generation: %u kept, the oldest removed...";
// Standard error of --verify: %s the checks file's name.
inline constexpr char kCannotWriteChecks[] = "morvek: cannot write %s in the backup directory\n";
// A BACKUP setting that is not a number within its range (key, value, the number used).
inline constexpr char kStatusBadBackupSetting[] = "[BACKUP] %s=%s out of range, %s used...";

// Status lines of the restore.
inline constexpr char kStatusCheckingServer[] = "checking Quarn...";
inline constexpr char kStatusRemovingIndexes[] = "removing old indici...";
inline constexpr char kStatusRestoreRefused[] = "restore refused: nothing changed...";
inline constexpr char kStatusVerifying[] = "verifying %s...";
inline constexpr char kStatusDecompressing[] = "decompressing %s...";
inline constexpr char kStatusRestoring[] = "restoring %s...";
inline constexpr char kStatusNotRegular[] = "%s is not a regular file, skipped...";
// The end of a restore: how many files, of which night; where the databases it replaced
// went (or that they were not kept: %s the history folder of the backup directory).
inline constexpr char kStatusRestored[] = "restored %u files of the night of %s; ";
inline constexpr char kStatusRestoredFrom[] = "restored %u files from %s; ";  // before-restore
inline constexpr char kRestoredKept[] = "the databases replaced are in %s";
inline constexpr char kRestoredNothingKept[] = "no database was replaced";
inline constexpr char kRestoredNotKept[] = "the databases replaced were not kept";
// %s: the history folder, then why ("No space left on device").
inline constexpr char kStatusCannotKeepReplaced[] =
    "the databases the restore replaces cannot be kept in %s (%s): the restore goes on "
    "without them...";

// Why a backup is not restored ("Cannot restore file." boxes), and the other boxes.
inline constexpr char kCannotOpen[] = "%s cannot be opened.";
inline constexpr char kCannotRead[] = "%s cannot be read.";
inline constexpr char kCannotWrite[] = "%s cannot be written.";
inline constexpr char kCannotWriteWhy[] = "%s cannot be written: %s.";  // file, why
// Why, when something other than a regular file stands at a name the restore writes.
inline constexpr char kNotAFileThere[] = "a link or other non-file stands at that name";
// After every refusal that comes before the data directory is touched.
inline constexpr char kNothingRestored[] = " Nothing was restored.";
inline constexpr char kTooShort[] = "%s is too short to be a backup.";
inline constexpr char kDamagedLength[] =
    "%s is damaged: its stream cannot hold the length it states.";
inline constexpr char kDamagedEnd[] = "%s is damaged: its stream ends before the length it states.";
inline constexpr char kCannotRemove[] = "Cannot remove file.";
inline constexpr char kNoDataDirectory[] =
    "The Quarn data directory %s does not exist.  Nothing was restored.";
inline constexpr char kServerRunning[] =
    "Quarn appears to be running.  Please shut down Quarn before attempting restore.";

inline constexpr char kCannotRestore[] = "Cannot restore file.";
inline constexpr char kRestoreHalted[] = "Restore HALTED!";
// Why nothing was restored.
inline constexpr char kNeedSpace[] =
    "The backups need %llu bytes in %s, more than its free disk space.";
inline constexpr char kNoGeneration[] =
    "There is no generation of %s in %s. Nothing was restored.";  // date, BUDir
inline constexpr char kEmptyGeneration[] =
    "The generation of %s holds no backup. Nothing was restored.";
// date, then "; "-separated faults of its files, each after a space
inline constexpr char kGenerationFaults[] =
    "The generation of %s does not verify:%s. Nothing was restored.";
inline constexpr char kFaultMissing[] = ": missing";
inline constexpr char kFaultNotInManifest[] = ": not in the manifest";
// A set that is not the whole set of its night: %s the names it lacks (", "-separated),
// then the night.
inline constexpr char kGenerationIncomplete[] =
    "The generation of %s is incomplete: it lacks %s of that night's set. Nothing was "
    "restored.";  // date, names
inline constexpr char kCurrentIncomplete[] =
    "The backups in %s are not the whole set of one night: they lack %s of the set of %s. "
    "Nothing was restored.";  // BUDir, names, night
// The plain restore's check against the manifest (BUDir, then the faults as above).
inline constexpr char kBackupFaults[] =
    "The backups in %s do not verify:%s. Nothing was restored.";
inline constexpr char kStatusNotVerified[] =
    "no %s in the backup directory: the backups are restored unverified...";  // manifest
// After a missing generation's text: the dates there are, or that there are none.
inline constexpr char kGenerationsThere[] = " The generations there are: %s.";
inline constexpr char kNoGenerationsThere[] = " There are no generations.";

// --verify: a set that lacks files of its night (the set's label, the names, the night),
// and the summary line at the end (counts of files, the incomplete sets, then "; damaged:"
// and the damaged files again when there are any).
inline constexpr char kVerifyIncomplete[] = "incomplete: %s: lacks %s of the set of %s\n";
inline constexpr char kVerifySummary[] =
    "summary: %s sound, %s damaged, %s missing, %s not in the manifest, %s incomplete sets%s\n";
inline constexpr char kVerifyDamagedAgain[] = "; damaged: %s";
// --list-backups: the SET column and the LAST CHECK of a set made after its last check.
inline constexpr char kListComplete[] = "complete";
inline constexpr char kListIncomplete[] = "incomplete";
inline constexpr char kListNotKnown[] = "not known";
inline constexpr char kListNotCheckedSinceMade[] = "not checked since made";
inline constexpr char kListNotCheckedYet[] = "not checked yet";
// A before-restore folder's row: database files, which --verify does not check.
inline constexpr char kListBeforeRestore[] = "databases";
inline constexpr char kListNotChecked[] = "-";

// --verify with not one backup to check: nothing verified is no sound backup.
inline constexpr char kNoBackupsToVerify[] = "morvek: no backups to verify in %s\n";

// A backup that skipped files: the system event's in the event log, the first lines of the
// maintenance run's entry; the box at the end of Run Now > Backup.
inline constexpr char kLogBackupSkipped[] = "    Backup of %s skipped; its old backup stays.\n";
inline constexpr char kLogBackupIncomplete[] = "  Backup incomplete: %u database files skipped.\n\n";
inline constexpr char kLogBackupIncompleteOne[] = "  Backup incomplete: 1 database file skipped.\n\n";
inline constexpr char kBoxBackupIncomplete[] =
    "The backup skipped these database files; their old backups stay:\r%s";
inline constexpr std::string_view kCaptionBackupIncomplete = "Backup incomplete";
// A backup that found no database file at all (%s: the data directory as set): the
// record's reason and, with "..." after it, the status line; the log; the box.
inline constexpr char kNoDatabaseFiles[] = "backup incomplete, no database file in %s";
inline constexpr char kLogNoDatabaseFiles[] = "  Backup incomplete: no database file in %s.\n\n";
// A backup without a backup directory (%s: DirectoryShown of BUDir): the record's reason,
// the status line with "..." after it, and the box.
inline constexpr char kBackupNoDirectory[] = "no backup made, no backup directory: %s";
inline constexpr char kBoxBackupNoDirectory[] =
    "There is no backup directory: %s.  Nothing was backed up.";
// A restore without a backup directory (%s: DirectoryShown of BUDir).
inline constexpr char kRestoreNoBackupDirectory[] =
    "There is no backup directory: %s.  Nothing was restored.";
inline constexpr char kBoxNoDatabaseFiles[] =
    "The backup found no database file (*.qrd) in %s: nothing was backed up.  Check the "
    "Quarn .QRD directory under Configure > BBS.";

}  // namespace morvek::text
