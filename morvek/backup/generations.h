#pragma once
// Generations: the backups of earlier nights, kept under history/YYYY-MM-DD/ in the backup
// directory, each folder with the manifest lines of its files.
//
// Before the first verified .qrz of a run replaces its predecessor, the whole current set
// is saved as the generations of the nights that made it (a .qrz kept because its source
// did not change belongs to the night that kept it, and is one inode in every generation
// that holds it): its files are hard-linked (copied
// and synced only where links fail, as across file systems) into a hidden folder
// history/.YYYY-MM-DD.new together with their manifest, which then takes the dated name
// in one rename (or one exchange with an existing folder of that date). So a kill at any
// moment leaves every generation whole, old or new, and the current set untouched; the
// new .qrz files then replace the current ones by rename. Once the run is complete, the
// oldest folders beyond the setting are removed (renamed hidden first, then deleted).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvek/backup/manifest.h"
#include "morvek/host/host.h"
#include "morvek/settings/defaults.h"

namespace morvek {

inline constexpr std::string_view kHistoryName = "history";
inline constexpr int kDefaultGenerations = DefaultNumber(section::BACKUP, key::Generations);
inline constexpr int kMaxGenerations = 999999;

// [BACKUP] Generations: how many dated folders are kept; 0 keeps none (no history at all).
// Missing gives the default; a value that is not a number of 0 to kMaxGenerations gives it
// too, said once through host as TellBadBackupSetting does.
int ReadGenerations(Host& host);

// The host path of history/ in the backup directory bu_host (an existing folder of that
// name in another case is used).
std::string HistoryPath(const std::string& bu_host);

// True for a name "YYYY-MM-DD".
bool IsGenerationDate(std::string_view name);

// The folders a restore keeps the databases it replaced in, history/before-restore-
// YYYY-MM-DDTHHMM (with "-2", "-3" ... for a second one of the same minute); never pruned.
inline constexpr std::string_view kBeforeRestorePrefix = "before-restore-";
bool IsBeforeRestoreName(std::string_view name);
// The name of such a folder for the time t.
std::string BeforeRestoreName(std::int64_t t);

// The file at from also at to (a new name): a hard link, or a copy synced to the disk
// where links fail (as across file systems).
bool KeepFile(const std::string& from, const std::string& to);
// A copy of from at to (created fresh, platform::CreateFresh), synced to the disk.
bool CopySynced(const std::string& from, const std::string& to);

// The dated folders under history/, oldest first.
std::vector<std::string> GenerationDates(const std::string& bu_host);
// The before-restore folders under history/, oldest first.
std::vector<std::string> BeforeRestoreFolders(const std::string& bu_host);

// The .qrz files of a directory (DOS or host path), each with its entry from known: the
// one of its name, or among several the one of its size and then of its SHA-256. A file
// that has none gets an entry of its own (made: its modification time; the source not
// known).
std::vector<ManifestEntry> DescribeSet(std::string_view dir,
                                       const std::vector<ManifestEntry>& known);

// Saves the files of current (the backup directory's set) as generations, one per night,
// each with the "#set" line of its night from sets (else the one its folder had). False,
// with history/ as it was, when that failed (a full disk).
bool SaveGenerations(const std::string& bu_host, const std::vector<ManifestEntry>& current,
                     const std::vector<NightSet>& sets);

// The bytes that removing the oldest dated folders frees: element i for the i + 1 oldest
// (a file counts once none of its links is left elsewhere).
std::vector<std::uint64_t> PruneSavings(const std::string& bu_host);

// The bytes that removing the oldest dated folders frees: element i for the i + 1 oldest
// (a file counts once none of its links is left elsewhere).
std::vector<std::uint64_t> PruneSavings(const std::string& bu_host);

// Removes the oldest dated folders until at most keep are left, and leftovers of killed
// runs.
void PruneGenerations(const std::string& bu_host, int keep);

}  // namespace morvek
