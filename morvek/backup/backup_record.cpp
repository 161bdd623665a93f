#include "morvek/backup/backup_record.h"

#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/generations.h"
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
      bare_(!BackupChecks()) {
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> read;
  if (ReadManifest(manifest_path_, &read) == ManifestState::Damaged)
    Tell(StatusText(text::kStatusManifestRenewed, kManifestName));
  entries_ = DescribeSet(bu_dir_, read);
}

void BackupRecord::Tell(const std::string& text) {
  host_.ShowStatus(text);
  host_.Note(text, platform::Priority::Warning);  // a line of its own without a window, also when
                                                  // output is quiet
}

const char* BackupRecord::Replace(const std::string& new_target, const std::string& target,
                                  ManifestEntry entry) {
  if (bare_)
    return platform::CommitFile(new_target, target) ? nullptr
                                                    : text::kSkipUnwritable;
  std::string target_host = platform::HostPath(target);
  entry.qrz_name = BaseName(target_host);
  if (generations_ > 0 && !saved_) {
    if (!SaveGenerations(bu_host_, entries_))
      return text::kSkipNoHistory;
    saved_ = true;
  }
  bool recordable = Recordable(entry.qrz_name);
  if (recordable) {
    std::vector<ManifestEntry> both = entries_;
    both.push_back(entry);
    if (!WriteManifest(manifest_path_, both))
      return text::kSkipNoManifest;
  }
  if (!platform::CommitFile(new_target, target)) return text::kSkipUnwritable;
  std::erase_if(entries_, [&](const ManifestEntry& e) { return e.qrz_name == entry.qrz_name; });
  if (recordable) entries_.push_back(entry);
  return nullptr;
}

void BackupRecord::Finish(bool completed) {
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> final_entries = DescribeSet(bu_dir_, entries_);
  if (final_entries.empty() && !platform::PathExists(manifest_path_)) return;
  if (!WriteManifest(manifest_path_, final_entries))
    Tell(StatusText(text::kStatusCannotWrite, kManifestName));
  if (completed && generations_ > 0) PruneGenerations(bu_host_, generations_);
}

}  // namespace morvek
