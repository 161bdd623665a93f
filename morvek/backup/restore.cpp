#include "morvek/backup/restore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "morvek/backup/backup_check.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/codec.h"
#include "morvek/backup/generations.h"
#include "morvek/host/run_control.h"
#include "morvek/settings/settings.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/share.h"

namespace morvek {

namespace {

constexpr const char* kCannotRestore = "Cannot restore file.";
constexpr const char* kRestoreHalted = "Restore HALTED!";

// Why the generation of date cannot be restored (each of its files is checked, with
// "verifying %s..." in the status line); empty when every file is sound.
std::string CheckGeneration(Host& host, const std::string& bu_dir, std::string_view date) {
  std::string label(date);
  std::string bu_host = platform::HostPath(bu_dir);
  std::string folder = platform::JoinPath(HistoryPath(bu_host), label);
  if (!IsGenerationDate(date) || !platform::IsDirectory(folder))
    return "There is no generation of " + label + " in " + bu_dir + ". Nothing was restored.";
  SetCheck set = CheckSet(folder, date, [&](const std::string& name) {
    host.ShowStatus(StatusText("verifying %s...", name));
  });
  if (set.files.empty())
    return "The generation of " + label + " holds no backup. Nothing was restored.";
  std::string faults;
  for (const FileCheck& f : set.files) {
    if (f.state == FileState::Ok) continue;
    faults += faults.empty() ? " " : "; ";
    faults += f.name + (f.reason.empty() ? std::string() : ": " + f.reason);
    if (f.state == FileState::Missing) faults += ": missing";
    if (f.state == FileState::NotInManifest) faults += ": not in the manifest";
  }
  if (faults.empty()) return std::string();
  return "The generation of " + label + " does not verify:" + faults + ". Nothing was restored.";
}

// A symbol takes at least 1 bit and a match of at most 60 bytes at least 1 + 9 bits, so
// no stream yields more than 6 bytes per bit of code.
constexpr uint64_t kMaxBytesPerCodeByte = 48;

// Why a backup is refused before its database file is touched; empty when it may go.
std::string CheckBackup(const std::string& source, const std::string& qrd_dir) {
  int fd = platform::OpenShared(source, platform::Access::Read, platform::Share::DenyNone);
  if (fd < 0) return StatusText("%s cannot be opened.", source);
  struct stat st;
  unsigned char header[4];
  bool sized = ::fstat(fd, &st) == 0;
  bool whole = sized && st.st_size >= 4 && ::pread(fd, header, 4, 0) == 4;
  platform::CloseFile(fd);
  if (!sized) return StatusText("%s cannot be read.", source);
  if (!whole) return StatusText("%s is too short to be a backup.", source);

  uint64_t length = header[0] | header[1] << 8 | header[2] << 16 |
                    static_cast<uint64_t>(header[3]) << 24;
  uint64_t code_bytes = static_cast<uint64_t>(st.st_size) - 4;
  if (length > code_bytes * kMaxBytesPerCodeByte)
    return StatusText("%s is damaged: its stream cannot hold the length it states.", source);
  int64_t free_space = platform::FreeDiskSpace(qrd_dir);
  if (free_space >= 0 && length > static_cast<uint64_t>(free_space)) {
    char text[64];
    std::snprintf(text, sizeof text, " needs %llu bytes, more than the free disk space.",
                  static_cast<unsigned long long>(length));
    return source + text;
  }
  return std::string();
}

// Expands one backup over its database file; returns why it was refused, or empty (also
// when the codec failed: *failed).
std::string RestoreOne(Host& host, const std::string& source, const std::string& target,
                       const std::string& new_target, const std::string& qrd_dir,
                       const std::string& name, int file_number, bool* failed) {
  std::string refused = CheckBackup(source, qrd_dir);
  if (!refused.empty()) return refused;
  CodecResult expanded = DecompressFile(host, platform::HostPath(source),
                                        platform::HostPath(new_target), name, file_number);
  if (expanded == CodecResult::Failed) {
    *failed = true;
    platform::RemoveFile(new_target);
    return refused;
  }
  if (expanded == CodecResult::SourceUnopenable || expanded == CodecResult::ReadFailed)
    refused = StatusText("%s cannot be read.", source);
  else if (expanded != CodecResult::Done || !platform::CommitFile(new_target, target))
    refused = StatusText("%s cannot be written.", target);
  if (!refused.empty()) platform::RemoveFile(new_target);
  return refused;
}

// The restore from bu_dir; with a generation's date, from its folder once every file of
// it verified.
RestoreResult RestoreDirectory(Host& host, std::string_view generation) {
  if (run_state.busy_flag) return RestoreResult::Busy;
  BusyRun busy(host);

  std::string bu_dir = ReadDirectory(key::BUDir);
  if (!generation.empty()) {
    std::string refusal = CheckGeneration(host, bu_dir, generation);
    if (!refusal.empty()) {
      host.MessageBox(refusal, kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
      return RestoreResult::Refused;
    }
    bu_dir = platform::JoinPath(platform::JoinPath(bu_dir, kHistoryName), generation);
  }
  host.ShowStatus("checking Quarn...");
  std::string qrd_dir = ReadDirectory(key::QRDDir);
  std::string pattern = platform::JoinPath(bu_dir, "*.qrz");
  std::string probe_path = platform::JoinPath(qrd_dir, "system.qrd");

  // The server keeps system.qrd open denying writers while it runs.
  int probe = platform::OpenShared(probe_path, platform::Access::ReadWrite,
                                   platform::Share::DenyNone, platform::kCreate);
  if (probe < 0) {
    host.MessageBox("Quarn appears to be running.  Please shut down Quarn before attempting "
                    "restore.",
                    kRestoreHalted, BoxIcon::Stop, BoxButtons::Ok);
    return RestoreResult::ServerRunning;
  }
  platform::CloseFile(probe);

  host.ShowStatus("removing old indici...");
  for (const char* index : {"*.qr2", "*.qra", "*.qrx"}) {
    ForEachFile(platform::JoinPath(qrd_dir, index), [&](const std::string& name, int) {
      std::string path = platform::JoinPath(qrd_dir, name);
      if (!platform::RemoveFile(path))
        host.MessageBox(path, "Cannot remove file.", BoxIcon::Stop, BoxButtons::Ok);
      return true;
    });
  }
  if (run_state.halt_flag) {
    EndForHalt(host, busy);
    return RestoreResult::Halted;
  }

  std::string new_target = platform::JoinPath(qrd_dir, "qrd.new");
  bool failed = false;
  bool completed = ForEachFile(pattern, [&](const std::string& name, int file_number) {
    std::string target = platform::JoinPath(qrd_dir, ReplaceLastChar(name, 'd'));
    std::string source = platform::JoinPath(bu_dir, name);
    host.ShowStatus(StatusText("decompressing %s...", name));
    std::string refused =
        RestoreOne(host, source, target, new_target, qrd_dir, name, file_number, &failed);
    if (!refused.empty()) host.MessageBox(refused, kCannotRestore, BoxIcon::Stop, BoxButtons::Ok);
    return !failed && run_state.halt_flag == 0;
  });
  if (failed) {
    EndForFailure(host, busy);
    return RestoreResult::Failed;
  }
  if (!completed) {
    EndForHalt(host, busy);
    return RestoreResult::Halted;
  }
  return RestoreResult::Done;
}

}  // namespace

RestoreResult RestoreNow(Host& host) { return RestoreDirectory(host, {}); }

RestoreResult RestoreFrom(Host& host, std::string_view date) {
  return RestoreDirectory(host, date);
}

}  // namespace morvek
