#include "morvek/backup/restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "morvek/backup/backup_check.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/codec_host.h"
#include "morvek/backup/generations.h"
#include "morvek/host/run_control.h"
#include "morvek/host/run_end.h"
#include "morvek/report/account.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"
#include "platform/join.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/format.h"
#include "platform/share.h"

namespace morvek {

namespace {

// Busy: another run was working, nothing was done. Failed: the codec showed its failure
// box. Refused: a backup was refused (its box shown), the generation asked for does not
// verify (or does not exist), or the data directory does not exist; nothing was touched.
// Incomplete: a rename failed (box shown); the other files were restored.
enum class RestoreResult { kDone, kServerRunning, kHalted, kBusy, kFailed, kRefused, kIncomplete };

using Progress = std::function<void(const std::string&)>;

// The faults of a checked set, each after a space, "; "-separated; empty when none.
std::string Faults(const SetCheck& set) {
  std::string faults;
  for (const FileCheck& f : set.files) {
    if (f.state == FileState::kOk) continue;
    faults += faults.empty() ? " " : "; ";
    faults += f.name + (f.reason.empty() ? std::string() : ": " + f.reason);
    if (f.state == FileState::kMissing) faults += text::kFaultMissing;
    if (f.state == FileState::kNotInManifest) faults += text::kFaultNotInManifest;
  }
  return faults;
}

// " The generations there are: ...", or that there are none.
std::string GenerationsThere(const std::string& bu_host) {
  const std::string dates = platform::Join(GenerationDates(bu_host), ", ");
  return dates.empty() ? std::string(text::kNoGenerationsThere)
                       : platform::Format(text::kGenerationsThere, dates.c_str());
}

Progress Verifying(Host& host) {
  return [&host](const std::string& name) {
    host.ShowStatus(StatusText(text::kStatusVerifying, name));
  };
}

// Why the generation of date cannot be restored (each of its files is checked, with
// "verifying %s..." in the status line); empty when every file is sound and the set is
// not incomplete.
std::string CheckGeneration(Host& host, const std::string& bu_dir, std::string_view date) {
  std::string label(date);
  std::string bu_host = platform::HostPath(bu_dir);
  std::string folder = platform::JoinPath(HistoryPath(bu_host), label);
  if (!platform::IsDirectory(folder))
    return platform::Format(text::kNoGeneration, label.c_str(), bu_dir.c_str()) +
           GenerationsThere(bu_host);
  if (IsBeforeRestoreName(date))  // database files, no manifest
    return ForEachFile(platform::JoinPath(folder, "*.qrd"), [](const std::string&, int) {
             return false;
           })
               ? platform::Format(text::kEmptyGeneration, label.c_str())
               : std::string();
  SetCheck set = CheckSet(folder, date, Verifying(host));
  if (set.files.empty())
    return platform::Format(text::kEmptyGeneration, label.c_str());
  if (std::string faults = Faults(set); !faults.empty())
    return platform::Format(text::kGenerationFaults, label.c_str(), faults.c_str());
  if (set.completeness == Completeness::kIncomplete)
    return platform::Format(text::kGenerationIncomplete, label.c_str(),
                            platform::Join(set.missing, ", ").c_str());
  return std::string();
}

// Why the backups in the backup directory cannot be restored, held against their
// manifest as a generation is; empty when they may. Without a manifest (backups from
// before there was one) that is said and they may. *night: the night they are of.
std::string CheckCurrent(Host& host, const std::string& bu_dir, std::string* night) {
  std::string bu_host = platform::HostPath(bu_dir);
  if (!platform::PathExists(platform::JoinPath(bu_host, kManifestName))) {
    const std::string said = StatusText(text::kStatusNotVerified, kManifestName);
    host.ShowStatus(said);
    host.Note(said, platform::Priority::kWarning);
    *night = SetCompleteness(bu_host, kCurrentSet).night;
    return std::string();
  }
  SetCheck set = CheckSet(bu_host, kCurrentSet, Verifying(host));
  *night = set.night;
  if (std::string faults = Faults(set); !faults.empty())
    return platform::Format(text::kBackupFaults, bu_dir.c_str(), faults.c_str());
  if (set.completeness == Completeness::kIncomplete)
    return platform::Format(text::kCurrentIncomplete, bu_dir.c_str(),
                            platform::Join(set.missing, ", ").c_str(), set.night.c_str()) +
           GenerationsThere(bu_host);
  return std::string();
}

// One backup to restore: where it is, the database file it replaces and the temporary
// file in the data directory it is expanded into first (host paths, names as on disk).
struct Planned {
  std::string name;    // as found in the backup directory
  std::string source;  // the .qrz (the database file itself, from a before-restore folder)
  std::string target;  // the database file
  std::string temp;    // the database's name as built + ".new"
  int number = 0;
  uint64_t length = 0;  // as stated in the header
};

// Why a backup is refused before anything is touched; empty when it may go. Sets the
// stated length.
std::string CheckBackup(const std::string& source, uint64_t* length) {
  int fd = platform::OpenRegular(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return StatusText(text::kCannotOpen, source);
  struct stat st;
  unsigned char header[4];
  bool sized = ::fstat(fd, &st) == 0;
  bool whole = sized && st.st_size >= 4 && ::pread(fd, header, 4, 0) == 4;
  platform::CloseFile(fd);
  if (!sized) return StatusText(text::kCannotRead, source);
  if (!whole) return StatusText(text::kTooShort, source);
  *length = header[0] | header[1] << 8 | header[2] << 16 |
            static_cast<uint64_t>(header[3]) << 24;
  if (!QrzLengthPossible(*length, static_cast<uint64_t>(st.st_size)))
    return StatusText(text::kDamagedLength, source);
  return std::string();
}

// Room in the data directory for every temporary file at once (the old database files
// stay until the renames).
std::string CheckSpace(const std::vector<Planned>& plan, const std::string& qrd_dir) {
  uint64_t total = 0;
  for (const Planned& p : plan) total += p.length;
  int64_t free_space = platform::FreeDiskSpace(qrd_dir);
  if (free_space < 0 || total <= static_cast<uint64_t>(free_space)) return std::string();
  return platform::Format(text::kNeedSpace, static_cast<unsigned long long>(total),
                          qrd_dir.c_str());
}

// Why path cannot be written: a non-file at its name (CreateFresh's EEXIST), else error's
// words when there is an error number.
std::string CannotWrite(const std::string& path, int error) {
  if (error == 0) return StatusText(text::kCannotWrite, path);
  return platform::Format(text::kCannotWriteWhy, path.c_str(),
                          error == EEXIST ? text::kNotAFileThere : std::strerror(error));
}

// Expands one backup into its temporary file; why it was refused, or empty (also when
// the codec failed: *failed). *created once the temporary file is this restore's own.
std::string ExpandOne(Host& host, const Planned& p, bool raw, bool* created, bool* failed,
                      const char** failure) {
  // Created fresh: the codec opens it again by name, never through a link.
  const int fresh = platform::CreateFresh(p.temp);
  if (fresh < 0) return CannotWrite(p.temp, errno);
  *created = true;
  platform::CloseFile(fresh);
  errno = 0;
  if (raw) return CopySynced(p.source, p.temp) ? std::string() : CannotWrite(p.temp, errno);
  CodecResult expanded = DecompressFile(host, p.source, p.temp, p.name, p.number, failure);
  switch (expanded) {
    case CodecResult::kDone: return std::string();
    case CodecResult::kFailed: *failed = true; return std::string();
    case CodecResult::kTruncated: return StatusText(text::kDamagedEnd, p.source);
    case CodecResult::kSourceUnopenable:
    case CodecResult::kReadFailed: return StatusText(text::kCannotRead, p.source);
    default: return CannotWrite(p.temp, errno);
  }
}

// The temporary files this restore created; whatever else stands at their names is left.
void RemoveTemps(const std::vector<std::string>& temps) {
  for (const std::string& temp : temps) ::unlink(temp.c_str());
}

// Keeps the database files the plan replaces in history/before-restore-.../ (hard links,
// else copies), built under a hidden name and renamed once whole, so a kill never leaves
// a part of them under that name; its host path, or empty: none to keep, or (*lost,
// said) they could not be.
std::string KeepReplaced(Host& host, const std::vector<Planned>& plan, const std::string& bu_host,
                         bool* lost) {
  const std::string history = HistoryPath(bu_host);
  const std::string name = BeforeRestoreName(platform::Now());
  std::string folder = platform::JoinPath(history, name);
  for (int n = 2; platform::PathExists(folder); ++n)
    folder = platform::JoinPath(history, name + "-" + std::to_string(n));
  const std::string staging =
      platform::JoinPath(history, "." + folder.substr(folder.rfind('/') + 1) + ".new");
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(history, ec)) {
    const std::string left = item.path().filename().string();  // a killed restore's
    if (left.rfind("." + std::string(kBeforeRestorePrefix), 0) == 0 && left.ends_with(".new"))
      std::filesystem::remove_all(item.path(), ec);
  }
  bool ok = platform::MakeDirectories(history) && ::mkdir(staging.c_str(), 0777) == 0;
  int error = ok ? 0 : errno;
  int kept = 0;
  for (const Planned& p : plan) {
    struct stat st;
    if (!ok || ::lstat(p.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ok = KeepFile(p.target, platform::JoinPath(staging, p.target.substr(p.target.rfind('/') + 1)));
    if (!ok) error = errno;
    kept += ok;
  }
  if (ok && kept > 0 && ::rename(staging.c_str(), folder.c_str()) == 0) return folder;
  if (ok && kept > 0) {
    ok = false;
    error = errno;
  }
  std::filesystem::remove_all(staging, ec);
  *lost = !ok;
  if (ok) return std::string();  // nothing was there to keep
  const std::string said =
      platform::Format(text::kStatusCannotKeepReplaced, history.c_str(), std::strerror(error));
  host.ShowStatus(said);
  host.Note(said, platform::Priority::kWarning);
  return std::string();
}

void RemoveIndexFiles(Host& host, report::Account& account, const std::string& qrd_dir) {
  host.ShowStatus(text::kStatusRemovingIndexes);
  for (const char* index : {"*.qr2", "*.qra", "*.qrx"}) {
    ForEachFile(platform::JoinPath(qrd_dir, index), [&](const std::string& name, int) {
      std::string path = HostFile(qrd_dir, name);
      if (::unlink(path.c_str()) != 0) {
        account.End(report::Outcome::kFailed, std::string(text::kCannotRemove) + " " + path);
        host.MessageBox(path, text::kCannotRemove, BoxIcon::kStop, BoxButtons::kOk);
      }
      return true;
    });
  }
}

RestoreResult Refuse(Host& host, report::Account& account, const std::vector<std::string>& temps,
                     const std::string& why) {
  RemoveTemps(temps);
  const std::string said = why + text::kNothingRestored;
  account.End(report::Outcome::kFailed, said);
  host.MessageBox(said, text::kCannotRestore, BoxIcon::kStop, BoxButtons::kOk);
  host.ShowStatus(text::kStatusRestoreRefused);
  return RestoreResult::kRefused;
}

// The restore from bu_dir once its backups verify against their manifest; with a
// generation's date, from its folder once every file of it verified; with a
// before-restore folder's name, its database files.
RestoreResult RestoreDirectory(Host& host, report::Account& account, std::string_view generation) {
  if (run_state.busy_flag) {
    account.End(report::Outcome::kFailed, report::kBusyReason);
    return RestoreResult::kBusy;
  }
  BusyRun busy(host);

  std::string bu_dir = ReadDirectory(key::BUDir);
  if (bu_dir.empty()) {
    std::string refusal =
        platform::Format(text::kRestoreNoBackupDirectory, DirectoryShown(key::BUDir).c_str());
    account.End(report::Outcome::kFailed, refusal);
    host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::kStop, BoxButtons::kOk);
    return RestoreResult::kRefused;
  }
  const std::string bu_host = platform::HostPath(bu_dir);
  const bool raw = IsBeforeRestoreName(generation);
  std::string night(generation);
  std::string refusal = generation.empty() ? CheckCurrent(host, bu_dir, &night)
                                           : CheckGeneration(host, bu_dir, generation);
  if (!refusal.empty()) {
    account.End(report::Outcome::kFailed, refusal);
    host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::kStop, BoxButtons::kOk);
    return RestoreResult::kRefused;
  }
  if (!generation.empty())
    bu_dir = platform::JoinPath(platform::JoinPath(bu_dir, kHistoryName), generation);
  host.ShowStatus(text::kStatusCheckingServer);
  std::string qrd_dir = ReadDirectory(key::QRDDir);
  std::string probe_path = platform::JoinPath(qrd_dir, "system.qrd");
  // The probe below creates system.qrd: in a directory that is not there it fails as if
  // the server held the file.
  if (!platform::IsDirectory(qrd_dir)) {
    refusal = platform::Format(text::kNoDataDirectory, DirectoryShown(key::QRDDir).c_str());
    account.End(report::Outcome::kFailed, refusal);
    host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::kStop, BoxButtons::kOk);
    return RestoreResult::kRefused;
  }

  // The server keeps system.qrd open denying writers while it runs.
  int probe = platform::OpenShared(probe_path, platform::Access::kReadWrite,
                                   platform::Share::kDenyNone, platform::kCreate);
  if (probe < 0) {
    account.End(report::Outcome::kFailed, text::kServerRunning);
    account.SetExitStatus(ExitCode(ExitStatus::kRestoreRefused));
    host.MessageBox(text::kServerRunning, text::kRestoreHalted, BoxIcon::kStop, BoxButtons::kOk);
    return RestoreResult::kServerRunning;
  }
  platform::CloseFile(probe);

  // Every backup is checked, and expanded into its temporary file, before anything of
  // the data directory changes: a refusal or a halt until then touches nothing.
  std::vector<Planned> plan;
  ForEachFile(platform::JoinPath(bu_dir, raw ? "*.qrd" : "*.qrz"), [&](const std::string& name,
                                                                     int number) {
    const std::string database = raw ? name : ReplaceLastChar(name, 'd');
    Planned p{name, HostFile(bu_dir, name), HostFile(qrd_dir, database),
              HostFile(qrd_dir, database + ".new"), number, 0};
    struct stat st;
    if (::lstat(p.source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      host.ShowStatus(StatusText(text::kStatusNotRegular, name));
      host.Note(StatusText(text::kStatusNotRegular, name), platform::Priority::kWarning);
      return true;
    }
    plan.push_back(std::move(p));
    return true;
  });
  for (Planned& p : plan) {
    struct stat st;
    std::string refused = !raw                                  ? CheckBackup(p.source, &p.length)
                          : ::stat(p.source.c_str(), &st) == 0 ? std::string()
                                                               : StatusText(text::kCannotRead, p.source);
    if (raw && refused.empty()) p.length = static_cast<uint64_t>(st.st_size);
    if (!refused.empty()) return Refuse(host, account, {}, refused);
  }
  if (std::string refused = CheckSpace(plan, qrd_dir); !refused.empty())
    return Refuse(host, account, {}, refused);

  std::vector<std::string> temps;
  for (const Planned& p : plan) {
    host.ShowStatus(StatusText(text::kStatusDecompressing, p.name));
    bool created = false, failed = false;
    const char* failure = "";
    std::string refused = ExpandOne(host, p, raw, &created, &failed, &failure);
    if (created) temps.push_back(p.temp);
    if (failed) {
      RemoveTemps(temps);
      account.End(report::Outcome::kFailed, failure);
      account.EndProgram();
      EndStoppedRun(busy);
      return RestoreResult::kFailed;
    }
    if (!refused.empty()) return Refuse(host, account, temps, refused);
    if (run_state.halt_flag) {
      RemoveTemps(temps);
      account.End(report::Outcome::kHalted, report::kHaltedReason);
      EndStoppedRun(busy);
      return RestoreResult::kHalted;
    }
  }

  // Every one is ready: the databases it replaces kept, then the index files go (a kill
  // after this leaves no stale index beside a new database), then the renames, one after
  // the other, never broken off. A rename that fails leaves that database file as it was
  // and the others restored.
  bool lost = false;
  const std::string kept = KeepReplaced(host, plan, bu_host, &lost);
  RemoveIndexFiles(host, account, qrd_dir);
  bool incomplete = false;
  unsigned restored = 0;
  for (const Planned& p : plan) {
    host.ShowStatus(StatusText(text::kStatusRestoring, p.name));
    errno = 0;
    if (platform::CommitHostFile(p.temp, p.target)) {
      ++restored;
    } else {
      const int error = errno;
      ::unlink(p.temp.c_str());
      incomplete = true;
      const std::string why = CannotWrite(p.target, error);
      account.End(report::Outcome::kFailed, why);
      host.MessageBox(why, text::kCannotRestore, BoxIcon::kStop, BoxButtons::kOk);
    }
  }
  const std::string done =
      platform::Format(raw ? text::kStatusRestoredFrom : text::kStatusRestored, restored,
                       night.empty() ? "?" : night.c_str()) +
      (!kept.empty() ? platform::Format(text::kRestoredKept, kept.c_str())
       : lost        ? std::string(text::kRestoredNotKept)
                     : std::string(text::kRestoredNothingKept));
  host.ShowStatus(done);
  host.Note(done);
  if (incomplete) {
    run_state.halt_flag = 0;
    return RestoreResult::kIncomplete;
  }
  if (run_state.halt_flag) {
    account.End(report::Outcome::kHalted, report::kHaltedReason);
    EndStoppedRun(busy);
    return RestoreResult::kHalted;
  }
  return RestoreResult::kDone;
}

report::RunRecord Restore(Host& host, std::string_view generation) {
  report::Account account(report::Kind::kRestore);
  RestoreDirectory(host, account, generation);
  return account.Close();
}

}  // namespace

report::RunRecord RestoreNow(Host& host) { return Restore(host, {}); }

report::RunRecord RestoreFrom(Host& host, std::string_view date) { return Restore(host, date); }

}  // namespace morvek
