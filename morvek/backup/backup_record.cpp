/*
 * Keeps the manifest and the generations in step with the .qrz files while a run replaces them.
 * The constructor loads the entries and sets; SetOut must come before the first Replace, whose
 * manifest write already names the night's set. MakeRoom follows, then Keep or Replace for the
 * files, and Finish last. Keep and Replace both go through SaveOnce, so the old set is saved
 * before its first file changes. In a bare run only the rename remains.
 */
#include "morvek/backup/backup_record.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <functional>
#include <set>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_step.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/generations.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/format.h"

namespace morvek {

namespace {

std::string BaseName(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// 0 also stands for a file that is not there, which ExpectedBytes takes as no earlier .qrz.
std::uint64_t SizeOf(const std::string& host_path) {
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// When set, it answers in place of statvfs for the whole process; nullptr brings statvfs back.
FreeSpaceFunction free_space_probe = nullptr;

// The bytes the file system of host_path has free for this user; nullopt when unknown.
std::optional<std::uint64_t> FreeBytes(const std::string& host_path) {
  if (free_space_probe) return free_space_probe(host_path);
  struct statvfs fs;
  if (::statvfs(host_path.c_str(), &fs) != 0) return std::nullopt;
  // f_bavail counts units of f_frsize and is widened before multiplying: 1,000 units of 4,096 make
  // 4,096,000 bytes.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// What backing up file will likely write: nothing when its size and time are those its
// record holds (the hash decides later), else its new .qrz (about its last one's size,
// else its own) and the copy a worker reads it into.
struct Expected {
  std::uint64_t qrz = 0;
  std::uint64_t copy = 0;
};
// A changed source of 10 MB whose last .qrz took 3 MB gives 3 MB and 10 MB; without a last one it
// gives 10 MB twice. A source that cannot be read by stat counts for nothing.
Expected ExpectedBytes(const BackupFile& file) {
  struct stat st;
  if (::stat(file.source.c_str(), &st) != 0 || LooksUnchanged(file)) return {};
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t last = file.current ? file.current->qrz_size : SizeOf(file.target);
  return {last > 0 ? last : size, size};
}

}  // namespace

void SetFreeSpaceProbe(FreeSpaceFunction probe) { free_space_probe = probe; }

BackupRecord::BackupRecord(Host& host, const std::string& bu_dir)
    : host_(host),
      bu_dir_(bu_dir),
      bu_host_(platform::HostPath(bu_dir)),
      manifest_path_(platform::HostPath(platform::JoinPath(bu_dir, kManifestName))),
      generations_(ReadGenerations(host)),
      bare_(!BackupChecks()),
      night_(LocalStamp(platform::Now()).substr(0, 10)) {
  // Leaves the entries and sets empty, so Current finds no record.
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> read;
  if (ReadManifest(manifest_path_, &read, &sets_) == ManifestState::kDamaged)
    Tell(StatusText(text::kStatusManifestRenewed, kManifestName));
  entries_ = DescribeSet(bu_dir_, read);
}

std::optional<ManifestEntry> BackupRecord::Current(const std::string& target,
                                                   const std::string& name) const {
  if (bare_) return std::nullopt;
  const ManifestEntry* e = FindEntry(entries_, BaseName(target));
  // The source's name is compared too, since names that differ only in their last character lead
  // to the same .qrz name.
  if (!e || !e->SourceKnown() || e->source_name != name) return std::nullopt;
  return *e;
}

void BackupRecord::MakeRoom(const std::vector<BackupFile>& files, int workers) {
  if (bare_ || generations_ == 0 || !platform::IsDirectory(bu_host_)) return;
  std::uint64_t need = 0;
  std::vector<std::uint64_t> copies;
  for (const BackupFile& file : files) {
    Expected e = ExpectedBytes(file);
    need += e.qrz;
    if (e.copy > 0) copies.push_back(e.copy);
  }
  // Copies exist only while a worker uses them, so just the largest ones that can stand side by
  // side are counted: of 10, 40 and 20 MB with two workers, 60 MB.
  std::sort(copies.begin(), copies.end(), std::greater<>());
  copies.resize(std::min(copies.size(), static_cast<std::size_t>(std::max(workers, 1))));
  for (std::uint64_t c : copies) need += c;
  std::optional<std::uint64_t> free = FreeBytes(bu_host_);
  // An unknown free space removes nothing.
  if (need == 0 || !free || *free >= need) return;
  // The fewest of the oldest whose removal makes room; none when even all would not.
  std::vector<std::uint64_t> freed = PruneSavings(bu_host_);
  // freed[n - 1] is what removing the n oldest gives back in all. With 100 needed, 30 free and
  // savings of 40, 80 and 90, one is too few (70) and two suffice (110), so one generation is
  // kept.
  for (std::size_t n = 1; n <= freed.size(); ++n) {
    if (*free + freed[n - 1] < need) continue;
    PruneGenerations(bu_host_, static_cast<int>(freed.size() - n));
    Tell(platform::Format(text::kStatusFewerGenerations,
                          static_cast<unsigned>(freed.size() - n)));
    return;
  }
}

bool BackupRecord::SaveOnce() {
  if (generations_ == 0 || saved_) return true;
  // A failed save leaves saved_ false, so the next file tries again, and no file is replaced until
  // it succeeds.
  saved_ = SaveGenerations(bu_host_, entries_, sets_);
  return saved_;
}

const char* BackupRecord::Keep(const std::string& target) {
  if (bare_) return nullptr;
  if (!SaveOnce()) return text::kSkipNoHistory;
  kept_.insert(BaseName(target));
  return nullptr;
}

// Works on a copy: entries_ itself keeps the older nights of kept files.
std::vector<ManifestEntry> BackupRecord::Tonight() const {
  std::vector<ManifestEntry> entries = entries_;
  for (ManifestEntry& e : entries)
    if (kept_.count(e.qrz_name)) e.night = night_;
  return entries;
}

void BackupRecord::SetOut(const std::vector<std::string>& qrz_names) {
  // An earlier run on the same date may have left a set; this run's list takes its place.
  std::erase_if(sets_, [&](const NightSet& set) { return set.night == night_; });
  NightSet set{night_, {}};
  for (const std::string& name : qrz_names)
    if (Recordable(name)) set.names.push_back(name);
  sets_.push_back(std::move(set));
}

void BackupRecord::Tell(const std::string& text) {
  host_.ShowStatus(text);
  host_.Note(text, platform::Priority::kWarning);  // a line of its own without a window, also when
                                                   // output is quiet
}

const char* BackupRecord::Replace(const std::string& new_target, const std::string& target,
                                  ManifestEntry entry) {
  const std::string new_host = platform::HostPath(new_target);
  if (bare_) return platform::CommitHostFile(new_host, target) ? nullptr : text::kSkipUnwritable;
  entry.qrz_name = BaseName(target);
  entry.night = night_;
  if (!SaveOnce()) return text::kSkipNoHistory;
  bool recordable = Recordable(entry.qrz_name);
  if (recordable) {
    // Both entries of the name go in, the new one last, before the rename. If the write fails,
    // target has not been touched.
    std::vector<ManifestEntry> both = Tonight();
    both.push_back(entry);
    if (!WriteManifest(manifest_path_, both, sets_))
      return text::kSkipNoManifest;
  }
  if (!platform::CommitHostFile(new_host, target)) return text::kSkipUnwritable;
  // Changed only after the rename, so that after a failed one the old .qrz still has its entry for
  // the next write. A name that is not recordable loses its old entry too.
  std::erase_if(entries_, [&](const ManifestEntry& e) { return e.qrz_name == entry.qrz_name; });
  if (recordable) entries_.push_back(entry);
  return nullptr;
}

void BackupRecord::Finish(bool completed) {
  if (bare_ || !platform::IsDirectory(bu_host_)) return;
  std::vector<ManifestEntry> final_entries = DescribeSet(bu_dir_, Tonight());
  // With nothing to record, no manifest is created, but one already there is rewritten.
  if (final_entries.empty() && !platform::PathExists(manifest_path_)) return;
  // The sets of the nights whose files are still there, and the run's own.
  std::erase_if(sets_, [&](const NightSet& set) {
    // The run's own set stays even when none of its files arrived, so that the night reads as
    // incomplete.
    return set.night != night_ && std::none_of(final_entries.begin(), final_entries.end(),
                                               [&](const ManifestEntry& e) {
                                                 return e.Night() == set.night;
                                               });
  });
  if (!WriteManifest(manifest_path_, final_entries, sets_))
    Tell(StatusText(text::kStatusCannotWrite, kManifestName));
  // A halted or failed run must not cost an old generation here, as its own set may be short.
  if (completed && generations_ > 0) PruneGenerations(bu_host_, generations_);
}

}  // namespace morvek
