#pragma once
// What a backup run keeps beside the .qrz files: morvek-manifest.txt and the generations
// under history/ (morvek/backup/generations.h).
//
// The manifest is rewritten before each replacement with the entries of both the old and
// the new .qrz of that name, so that whichever of the two a kill leaves in place has its
// line; the end of the run writes it again with one entry per file. From the first write
// on it names the whole set of the run's night ("#set"), so a set that a kill, a skip or
// a full disk leaves short of it reads as incomplete.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "morvek/backup/manifest.h"
#include "morvek/host/host.h"

namespace morvek {

struct BackupFile;

class BackupRecord {
 public:
  // Reads the manifest of the backup directory bu_dir (as set); a damaged one is said in
  // the status line and replaced by a new one.
  BackupRecord(Host& host, const std::string& bu_dir);

  // The manifest's record of the .qrz at target when it was made from a file of this
  // name with a known source; nullopt otherwise (no record, or a run without checks).
  std::optional<ManifestEntry> Current(const std::string& target, const std::string& name) const;

  // Before the files: when the free space of the backup directory is short of what the
  // files will take (for each one likely changed, by its size and time against its
  // record: its last .qrz's size, else its own; and the copies that workers prepare at
  // once), removes the oldest generations until it is not, and says once how many are
  // kept. A backup that still lacks room goes on as it would have.
  void MakeRoom(const std::vector<BackupFile>& files, int workers);

  // The .qrz at target (a host path) is kept: it belongs to the run's night's set from
  // the next write of the manifest on. As before a replacement, the current set is saved
  // as the generation of its night first, once per run (so a night that changes nothing
  // still leaves the night before it in history/). Returns the status text that names
  // the file as skipped, or nullptr.
  const char* Keep(const std::string& target);

  // The .qrz names (as in the backup directory) of every database file the run lists.
  void SetOut(const std::vector<std::string>& qrz_names);

  // Puts a verified new .qrz (new_target) in place of target (a host path, as it is),
  // entry describing it (its
  // name is set here): the current set saved as a generation first, once per run, then
  // the manifest, then the rename. Returns the status text that names the file as skipped
  // (new_target left for the caller to remove), or nullptr.
  const char* Replace(const std::string& new_target, const std::string& target,
                      ManifestEntry entry);

  // End of a run: the manifest written for the .qrz files there are; with completed, the
  // generations beyond the setting removed.
  void Finish(bool completed);

 private:
  // What the sysop must hear of the manifest: the status line and a note.
  void Tell(const std::string& text);
  // The current set saved as generations, once per run (true when there are none to keep).
  bool SaveOnce();
  // The entries with the kept files of the run's night.
  std::vector<ManifestEntry> Tonight() const;

  Host& host_;
  std::string bu_dir_;
  std::string bu_host_;
  std::string manifest_path_;
  int generations_;
  bool bare_;  // SetBackupChecks(false): replace only, keep nothing
  bool saved_ = false;
  std::string night_;  // the date the run started
  std::vector<ManifestEntry> entries_;
  std::vector<NightSet> sets_;
  std::set<std::string> kept_;  // names of the .qrz files kept by this run
};

}  // namespace morvek
