#include "morvek/backup/backup_record.h"

#include <algorithm>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/generations.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"

namespace morvek {

namespace {

std::string BaseName(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

}  // namespace

BackupRecord::BackupRecord(Host& host, const std::string& bu_dir)
    : host_(host),
      bu_dir_(bu_dir),
      bu_host_(platform::HostPath(bu_dir)),
      manifest_path_(platform::HostPath(platform::JoinPath(bu_dir, kManifestName))),
      generations_(ReadGenerations(host)),
      bare_(!BackupChecks()),
      night_(LocalStamp(platform::Now()).substr(0, 10)) {
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> read;
  if (ReadManifest(manifest_path_, &read, &sets_) == ManifestState::Damaged)
    Tell(StatusText(text::kStatusManifestRenewed, kManifestName));
  entries_ = DescribeSet(bu_dir_, read);
}

void BackupRecord::SetOut(const std::vector<std::string>& qrz_names) {
  std::erase_if(sets_, [&](const NightSet& set) { return set.night == night_; });
  NightSet set{night_, {}};
  for (const std::string& name : qrz_names)
    if (Recordable(name)) set.names.push_back(name);
  sets_.push_back(std::move(set));
}

void BackupRecord::Tell(const std::string& text) {
  host_.ShowStatus(text);
  host_.Note(text, platform::Priority::Warning);  // a line of its own without a window, also when
                                                  // output is quiet
}

const char* BackupRecord::Replace(const std::string& new_target, const std::string& target,
                                  ManifestEntry entry) {
  const std::string new_host = platform::HostPath(new_target);
  if (bare_) return platform::CommitHostFile(new_host, target) ? nullptr : text::kSkipUnwritable;
  entry.qrz_name = BaseName(target);
  entry.night = night_;
  if (generations_ > 0 && !saved_) {
    if (!SaveGenerations(bu_host_, entries_, sets_))
      return text::kSkipNoHistory;
    saved_ = true;
  }
  bool recordable = Recordable(entry.qrz_name);
  if (recordable) {
    std::vector<ManifestEntry> both = entries_;
    both.push_back(entry);
    if (!WriteManifest(manifest_path_, both, sets_))
      return text::kSkipNoManifest;
  }
  if (!platform::CommitHostFile(new_host, target)) return text::kSkipUnwritable;
  std::erase_if(entries_, [&](const ManifestEntry& e) { return e.qrz_name == entry.qrz_name; });
  if (recordable) entries_.push_back(entry);
  return nullptr;
}

void BackupRecord::Finish(bool completed) {
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> final_entries = DescribeSet(bu_dir_, entries_);
  if (final_entries.empty() && !platform::PathExists(manifest_path_)) return;
  // The sets of the nights whose files are still there, and the run's own.
  std::erase_if(sets_, [&](const NightSet& set) {
    return set.night != night_ && std::none_of(final_entries.begin(), final_entries.end(),
                                               [&](const ManifestEntry& e) {
                                                 return e.Night() == set.night;
                                               });
  });
  if (!WriteManifest(manifest_path_, final_entries, sets_))
    Tell(StatusText(text::kStatusCannotWrite, kManifestName));
  if (completed && generations_ > 0) PruneGenerations(bu_host_, generations_);
}

}  // namespace morvek
