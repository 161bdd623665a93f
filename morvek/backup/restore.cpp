#include "morvek/backup/restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
enum class RestoreResult { Done, ServerRunning, Halted, Busy, Failed, Refused, Incomplete };


// Why the generation of date cannot be restored (each of its files is checked, with
// "verifying %s..." in the status line); empty when every file is sound.
std::string CheckGeneration(Host& host, const std::string& bu_dir, std::string_view date) {
  std::string label(date);
  std::string bu_host = platform::HostPath(bu_dir);
  std::string folder = platform::JoinPath(HistoryPath(bu_host), label);
  if (!IsGenerationDate(date) || !platform::IsDirectory(folder)) {
    const std::string dates = JoinComma(GenerationDates(bu_host));
    return platform::Format(text::kNoGeneration, label.c_str(), bu_dir.c_str()) +
           (dates.empty() ? std::string(text::kNoGenerationsThere)
                          : platform::Format(text::kGenerationsThere, dates.c_str()));
  }
  SetCheck set = CheckSet(folder, date, [&](const std::string& name) {
    host.ShowStatus(StatusText(text::kStatusVerifying, name));
  });
  if (set.files.empty())
    return platform::Format(text::kEmptyGeneration, label.c_str());
  std::string faults;
  for (const FileCheck& f : set.files) {
    if (f.state == FileState::Ok) continue;
    faults += faults.empty() ? " " : "; ";
    faults += f.name + (f.reason.empty() ? std::string() : ": " + f.reason);
    if (f.state == FileState::Missing) faults += text::kFaultMissing;
    if (f.state == FileState::NotInManifest) faults += text::kFaultNotInManifest;
  }
  if (!faults.empty())
    return platform::Format(text::kGenerationFaults, label.c_str(), faults.c_str());
  if (set.completeness == Completeness::Incomplete) {
    return platform::Format(text::kGenerationIncomplete, label.c_str(),
                            JoinComma(set.missing).c_str());
  }
  return std::string();
}

// One backup to restore: where it is, the database file it replaces and the temporary
// file in the data directory it is expanded into first.
struct Planned {
  std::string name;    // as found in the backup directory
  std::string source;  // the .qrz
  std::string target;  // the database file
  std::string temp;    // target + ".new"
  int number = 0;
  uint64_t length = 0;  // as stated in the header
};

// Why a backup is refused before anything is touched; empty when it may go. Sets the
// stated length.
std::string CheckBackup(const std::string& source, uint64_t* length) {
  int fd = platform::OpenShared(source, platform::Access::Read, platform::Share::DenyNone);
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

// Expands one backup into its temporary file; why it was refused, or empty (also when
// the codec failed: *failed).
std::string ExpandOne(Host& host, const Planned& p, bool* failed, const char** failure) {
  CodecResult expanded = DecompressFile(host, platform::HostPath(p.source),
                                        platform::HostPath(p.temp), p.name, p.number, failure);
  switch (expanded) {
    case CodecResult::Done: return std::string();
    case CodecResult::Failed: *failed = true; return std::string();
    case CodecResult::Truncated:
      return StatusText(text::kDamagedEnd, p.source);
    case CodecResult::SourceUnopenable:
    case CodecResult::ReadFailed: return StatusText(text::kCannotRead, p.source);
    default: return StatusText(text::kCannotWrite, p.temp);
  }
}

void RemoveTemps(const std::vector<Planned>& plan) {
  for (const Planned& p : plan) platform::RemoveFile(p.temp);
}

void RemoveIndexFiles(Host& host, report::Account& account, const std::string& qrd_dir) {
  host.ShowStatus(text::kStatusRemovingIndexes);
  for (const char* index : {"*.qr2", "*.qra", "*.qrx"}) {
    ForEachFile(platform::JoinPath(qrd_dir, index), [&](const std::string& name, int) {
      std::string path = platform::JoinPath(qrd_dir, name);
      if (!platform::RemoveFile(path)) {
        account.End(report::Outcome::Failed, std::string(text::kCannotRemove) + " " + path);
        host.MessageBox(path, text::kCannotRemove, BoxIcon::Stop, BoxButtons::Ok);
      }
      return true;
    });
  }
}

RestoreResult Refuse(Host& host, report::Account& account, const std::vector<Planned>& plan,
                     const std::string& why) {
  RemoveTemps(plan);
  account.End(report::Outcome::Failed, why);
  host.MessageBox(why, text::kCannotRestore, BoxIcon::Stop, BoxButtons::Ok);
  host.ShowStatus(text::kStatusRestoreRefused);
  return RestoreResult::Refused;
}

// The restore from bu_dir; with a generation's date, from its folder once every file of
// it verified.
RestoreResult RestoreDirectory(Host& host, report::Account& account, std::string_view generation) {
  if (run_state.busy_flag) {
    account.End(report::Outcome::Failed, report::kBusyReason);
    return RestoreResult::Busy;
  }
  BusyRun busy(host);

  std::string bu_dir = ReadDirectory(key::BUDir);
  if (bu_dir.empty()) {
    std::string refusal =
        platform::Format(text::kRestoreNoBackupDirectory, DirectoryShown(key::BUDir).c_str());
    account.End(report::Outcome::Failed, refusal);
    host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
    return RestoreResult::Refused;
  }
  if (!generation.empty()) {
    std::string refusal = CheckGeneration(host, bu_dir, generation);
    if (!refusal.empty()) {
      account.End(report::Outcome::Failed, refusal);
      host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
      return RestoreResult::Refused;
    }
    bu_dir = platform::JoinPath(platform::JoinPath(bu_dir, kHistoryName), generation);
  }
  host.ShowStatus(text::kStatusCheckingServer);
  std::string qrd_dir = ReadDirectory(key::QRDDir);
  std::string probe_path = platform::JoinPath(qrd_dir, "system.qrd");
  // The probe below creates system.qrd: in a directory that is not there it fails as if
  // the server held the file.
  if (!platform::IsDirectory(qrd_dir)) {
    std::string refusal =
        platform::Format(text::kNoDataDirectory, DirectoryShown(key::QRDDir).c_str());
    account.End(report::Outcome::Failed, refusal);
    host.MessageBox(refusal, text::kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
    return RestoreResult::Refused;
  }

  // The server keeps system.qrd open denying writers while it runs.
  int probe = platform::OpenShared(probe_path, platform::Access::ReadWrite,
                                   platform::Share::DenyNone, platform::kCreate);
  if (probe < 0) {
    account.End(report::Outcome::Failed, text::kServerRunning);
    account.SetExitStatus(ExitCode(ExitStatus::RestoreRefused));
    host.MessageBox(text::kServerRunning, text::kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
    return RestoreResult::ServerRunning;
  }
  platform::CloseFile(probe);

  // Every backup is checked, and expanded into its temporary file, before anything of
  // the data directory changes: a refusal or a halt until then touches nothing.
  std::vector<Planned> plan;
  ForEachFile(platform::JoinPath(bu_dir, "*.qrz"), [&](const std::string& name, int number) {
    Planned p{name, platform::JoinPath(bu_dir, name),
              platform::JoinPath(qrd_dir, ReplaceLastChar(name, 'd')), "", number, 0};
    p.temp = p.target + ".new";
    if (!platform::IsRegularFile(p.source)) {
      host.ShowStatus(StatusText(text::kStatusNotRegular, name));
      host.Note(StatusText(text::kStatusNotRegular, name), platform::Priority::Warning);
      return true;
    }
    plan.push_back(std::move(p));
    return true;
  });
  for (Planned& p : plan) {
    std::string refused = CheckBackup(p.source, &p.length);
    if (!refused.empty()) return Refuse(host, account, {}, refused);
  }
  if (std::string refused = CheckSpace(plan, qrd_dir); !refused.empty())
    return Refuse(host, account, {}, refused);

  for (const Planned& p : plan) {
    host.ShowStatus(StatusText(text::kStatusDecompressing, p.name));
    bool failed = false;
    const char* failure = "";
    std::string refused = ExpandOne(host, p, &failed, &failure);
    if (failed) {
      RemoveTemps(plan);
      account.End(report::Outcome::Failed, failure);
      account.EndProgram();
      EndStoppedRun(busy);
      return RestoreResult::Failed;
    }
    if (!refused.empty()) return Refuse(host, account, plan, refused);
    if (run_state.halt_flag) {
      RemoveTemps(plan);
      account.End(report::Outcome::Halted, report::kHaltedReason);
      EndStoppedRun(busy);
      return RestoreResult::Halted;
    }
  }

  // Every one is ready: the renames, one after the other, are never broken off. A rename
  // that fails leaves that database file as it was and the others restored.
  bool incomplete = false;
  for (const Planned& p : plan) {
    host.ShowStatus(StatusText(text::kStatusRestoring, p.name));
    if (!platform::CommitFile(p.temp, p.target)) {
      platform::RemoveFile(p.temp);
      incomplete = true;
      const std::string why = StatusText(text::kCannotWrite, p.target);
      account.End(report::Outcome::Failed, why);
      host.MessageBox(why, text::kCannotRestore, BoxIcon::Stop, BoxButtons::Ok);
    }
  }
  RemoveIndexFiles(host, account, qrd_dir);
  if (incomplete) {
    run_state.halt_flag = 0;
    return RestoreResult::Incomplete;
  }
  if (run_state.halt_flag) {
    account.End(report::Outcome::Halted, report::kHaltedReason);
    EndStoppedRun(busy);
    return RestoreResult::Halted;
  }
  return RestoreResult::Done;
}

report::RunRecord Restore(Host& host, std::string_view generation) {
  report::Account account(report::Kind::Restore);
  RestoreDirectory(host, account, generation);
  return account.Close();
}

}  // namespace

report::RunRecord RestoreNow(Host& host) { return Restore(host, {}); }

report::RunRecord RestoreFrom(Host& host, std::string_view date) { return Restore(host, date); }

}  // namespace morvek
