/*
 * Prepares and commits the backup of one database file. PrepareFile copies and hashes the source,
 * then either keeps the .qrz already in place or compresses the copy into a new one and checks it
 * against the hash taken while reading. Its result passes to CommitFile, which puts the new .qrz
 * in place through the BackupRecord and enters the file in the account. The compressor and the
 * checks switch are shared by all calls.
 */
#include "morvek/backup/backup_step.h"

#include <sys/stat.h>

#include <cerrno>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/codec_host.h"
#include "morvek/backup/manifest.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/share.h"

namespace morvek {

namespace {

// Null selects CompressFile. This and checks are plain variables without a lock, and PrepareFile
// reads them, possibly on worker threads, so both must be set before a run starts.
CompressFunction compressor = nullptr;
bool checks = true;

}  // namespace

void SetBackupCompressor(CompressFunction compress) { compressor = compress; }

void SetBackupChecks(bool on) { checks = on; }
bool BackupChecks() { return checks; }

namespace {

// Whether the .qrz at file.target is what file.current records of it, and the source as
// read is what it records of its source: the hash decides, never the size or time alone.
bool Unchanged(const BackupFile& file, const SourceFacts& read) {
  if (!file.current) return false;
  const ManifestEntry& was = *file.current;
  // The source is compared first because its hash is already known, while ExamineQrz has to read
  // the whole .qrz.
  if (!was.SourceKnown() || was.source_size != read.size || was.source_sha256 != read.sha256)
    return false;
  QrzFacts qrz;
  return ExamineQrz(file.target, 0, &qrz) && qrz.size == was.qrz_size &&
         qrz.sha256 == was.qrz_sha256;
}

}  // namespace

bool LooksUnchanged(const BackupFile& file) {
  struct stat st;
  // The order matters: file.current is tested before it is dereferenced, and stat fills st before
  // its fields are compared.
  return file.current && ::stat(file.source.c_str(), &st) == 0 &&
         file.current->source_size == static_cast<std::uint64_t>(st.st_size) &&
         file.current->source_mtime == LocalStamp(st.st_mtime);
}

PreparedFile PrepareFile(Host& host, const BackupFile& file, const std::string& temp_copy,
                         const std::string& new_target, int threads,
                         const std::function<void()>& compressed) {
  const std::string& name = file.name;
  const int file_number = file.number;
  PreparedFile prepared;
  const uint32_t tick = platform::TickCount();
  // A file that looks unchanged is read and hashed only, and copied (read again) only
  // when its hash says it changed after all.
  const bool probe = checks && LooksUnchanged(file);
  bool kept = false;
  CopyResult copy = CopyResult::kCopied;
  if (probe) {
    copy = CopyToTemp(host, file.source, "", name, &prepared.read);
    kept = copy == CopyResult::kCopied && Unchanged(file, prepared.read);
  }
  // After a probe that found other bytes, prepared.read is filled again, so the size and hash used
  // from here on belong to the copy that gets compressed, even if the source changed between the
  // two reads.
  if (!kept && copy == CopyResult::kCopied)
    copy = CopyToTemp(host, file.source, temp_copy, name, &prepared.read, !probe);
  if (copy == CopyResult::kSourceUnreadable) {
    prepared.skip = text::kSkipUnreadable;
    return prepared;
  }
  if (copy == CopyResult::kTempUnwritable || copy == CopyResult::kTempTaken) {
    prepared.skip = copy == CopyResult::kTempTaken ? text::kSkipTempTaken : text::kSkipUnwritable;
    return prepared;
  }
  host.ShowStatus(StatusText(text::kStatusCompressing, name));
  // Without a probe the comparison happens here, so a source with a new modification time but the
  // same bytes still keeps its .qrz. Both ways in need Unchanged to have returned true, so
  // file.current has a value below.
  if (kept || (checks && !probe && Unchanged(file, prepared.read))) {
    if (compressed) compressed();
    ShowCompressionEnd(host, name, file_number, prepared.read.size);
    prepared.kept = true;
    prepared.written.size = file.current->qrz_size;
    // The unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 4 it
    // gives 10, so 0.01 seconds.
    prepared.seconds = static_cast<uint32_t>(platform::TickCount() - tick) / 1000.0;
    return prepared;
  }
  // The codec opens it again by name, never through a link.
  const int fresh = platform::CreateFresh(platform::HostPath(new_target));
  if (fresh < 0) {
    prepared.skip = errno == EEXIST ? text::kSkipTempTaken : text::kSkipUnwritable;
    return prepared;
  }
  platform::CloseFile(fresh);
  CodecResult coded =
      compressor ? compressor(host, platform::HostPath(temp_copy), platform::HostPath(new_target),
                              name, file_number)
                 : CompressFile(host, platform::HostPath(temp_copy),
                                platform::HostPath(new_target), name, file_number, threads);
  // Runs after a failed compression too; a file skipped before the codec started has already
  // returned without this call.
  if (compressed) compressed();
  if (coded == CodecResult::kFailed) {
    prepared.failed = true;
  } else if (coded == CodecResult::kSourceTooLarge) {
    prepared.skip = text::kSkipTooLarge;
  } else if (coded != CodecResult::kDone) {
    prepared.skip = text::kSkipUnwritable;
  } else if (checks && VerifyQrz(platform::HostPath(new_target), prepared.read.size,
                                 prepared.read.sha256, &prepared.written) != QrzCheck::kSound) {
    prepared.skip = text::kSkipNotVerified;
  }
  if (prepared.failed || prepared.skip) platform::RemoveFile(new_target);
  prepared.seconds = static_cast<uint32_t>(platform::TickCount() - tick) / 1000.0;
  return prepared;
}

const char* CommitFile(BackupRecord& record, report::Account& account, const PreparedFile& prepared,
                       const std::string& new_target, const BackupFile& file) {
  const std::string& name = file.name;
  // Neither skip nor failed is looked at here, so the caller must pass only files prepared without
  // them.
  if (prepared.kept) {
    if (const char* skip = record.Keep(file.target)) return skip;
    account.BackupFile(name, prepared.read.size, prepared.written.size, prepared.seconds,
                       /*kept=*/true);
    return nullptr;
  }
  ManifestEntry entry;
  entry.made = LocalStamp(platform::Now());
  entry.qrz_size = prepared.written.size;
  entry.qrz_sha256 = prepared.written.sha256;
  entry.source_name = name;
  entry.source_size = prepared.read.size;
  // Stored in the same LocalStamp form that LooksUnchanged compares, so that a later run can probe
  // this file first.
  entry.source_mtime = LocalStamp(prepared.read.mtime);
  entry.source_sha256 = prepared.read.sha256;
  const char* skip = record.Replace(new_target, file.target, entry);
  if (skip)
    platform::RemoveFile(new_target);
  else
    account.BackupFile(name, prepared.read.size, prepared.written.size, prepared.seconds);
  return skip;
}

}  // namespace morvek
