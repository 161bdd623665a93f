#include "morvek/backup/backup_run.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec/qrz_verify.h"
#include "morvek/backup/backup_copy.h"
#include "morvek/backup/backup_record.h"
#include "morvek/backup/backup_step.h"
#include "morvek/backup/backup_support.h"
#include "morvek/backup/backup_texts.h"
#include "morvek/backup/backup_workers.h"
#include "morvek/backup/codec_texts.h"
#include "morvek/host/run_end.h"
#include "morvek/host/run_control.h"
#include "morvek/settings/directories.h"
#include "morvek/settings/settings.h"
#include "platform/join.h"
#include "platform/dos_path.h"
#include "platform/file_commit.h"
#include "platform/format.h"
#include "platform/szdd.h"

namespace morvek {

namespace {

// Copies one database file, compresses the copy, checks that the result expands to what
// was read and has it replace the old .qrz; returns the status text that names it as
// skipped, or nullptr when its .qrz was replaced or the codec failed (*failed).
const char* BackUpOne(Host& host, BackupRecord& record, report::Account& account,
                      const BackupFile& file, const std::string& temp_copy,
                      const std::string& new_target, int threads, bool* failed) {
  PreparedFile prepared = PrepareFile(host, file, temp_copy, new_target, threads);
  if (prepared.failed) *failed = true;
  if (prepared.failed || prepared.skip) return prepared.skip;
  return CommitFile(record, account, prepared, new_target, file);
}

}  // namespace

BackupOutcome BackupDatabases(Host& host, report::Account& account,
                              std::vector<std::string>* skipped_names, bool full) {
  std::string qrd_dir = ReadDirectory(key::QRDDir);
  std::string bu_dir = ReadDirectory(key::BUDir);
  std::string pattern = platform::JoinPath(qrd_dir, "*.qrd");
  std::string temp_copy = platform::JoinPath(bu_dir, "qrd.tmp");
  std::string new_target = platform::JoinPath(bu_dir, "qrz.new");

  if (bu_dir.empty()) {
    // Never a backup made up from an unset BUDir in the current directory.
    const std::string why =
        platform::Format(text::kBackupNoDirectory, DirectoryShown(key::BUDir).c_str());
    host.ShowStatus(why + "...");
    host.Note(why, platform::Priority::kError);
    account.End(report::Outcome::kFailed, why);
    return BackupOutcome::kEmpty;
  }
  BackupRecord record(host, bu_dir);
  const int threads = ReadCodecThreads(host);
  std::vector<std::string> skipped;
  bool failed = false;
  bool completed = true;
  std::vector<BackupFile> files;
  account.BackupStarted();
  // Each file by the name it has on disk (a backslash in it is part of the name).
  const bool reuse = !full && ReadSwitch(section::BACKUP, key::Reuse);
  std::vector<std::string> qrz_names;
  if (!qrd_dir.empty())
    ForEachFile(pattern, [&](const std::string& name, int file_number) {
      BackupFile file{name, file_number, HostFile(qrd_dir, name),
                      HostFile(bu_dir, ReplaceLastChar(name, 'z')), std::nullopt};
      if (reuse) file.current = record.Current(file.target, name);
      // The night's set names the database files: a FIFO or device named like one,
      // never backed up, is not of it.
      struct stat st;
      if (::stat(file.source.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        qrz_names.push_back(file.target.substr(file.target.rfind('/') + 1));
      files.push_back(std::move(file));
      return true;
    });
  record.SetOut(qrz_names);
  record.MakeRoom(files, threads > 1 ? threads : 1);
  if (threads > 1 && files.size() > 1) {
    BackupTally tally = BackupFilesAtOnce(host, record, account, files, bu_dir, threads);
    skipped = tally.skipped;
    failed = tally.failed;
    completed = tally.completed;
  } else {
    for (const BackupFile& file : files) {
      if (const char* skip =
              BackUpOne(host, record, account, file, temp_copy, new_target, threads, &failed)) {
        host.ShowStatus(StatusText(skip, file.name));
        host.Note(StatusText(skip, file.name), platform::Priority::kWarning);
        account.Skipped(file.name, StatusText(skip, file.name));
        skipped.push_back(file.name);
      }
      platform::RemoveFile(temp_copy);
      if (failed || run_state.halt_flag != 0) {
        completed = false;
        break;
      }
    }
  }
  record.Finish(completed);
  if (failed) {  // the codec's box said "Can't write."
    account.End(report::Outcome::kFailed, kCantWriteText);
    return BackupOutcome::kFailed;
  }
  if (!completed) return BackupOutcome::kHalted;
  if (files.empty()) {
    // No database file is no backup: a data directory that is missing, set wrong or not
    // mounted must not pass for the night's backup.
    const std::string shown = DirectoryShown(key::QRDDir);
    const std::string why = platform::Format(text::kNoDatabaseFiles, shown.c_str());
    host.ShowStatus(why + "...");
    host.Note(why, platform::Priority::kError);
    account.End(report::Outcome::kFailed, why);
    account.LogLine(platform::Format(text::kLogNoDatabaseFiles, shown.c_str()));
    return BackupOutcome::kEmpty;
  }
  if (skipped.empty()) return BackupOutcome::kCompleted;
  if (skipped_names) *skipped_names = skipped;
  host.ShowStatus(StatusText(text::kStatusBackupIncomplete, platform::Join(skipped, " ")));
  for (const std::string& name : skipped)
    account.LogLine(platform::Format(text::kLogBackupSkipped, name.c_str()));
  account.LogLine(skipped.size() == 1 ? std::string(text::kLogBackupIncompleteOne)
                                      : platform::Format(text::kLogBackupIncomplete,
                                                         static_cast<unsigned>(skipped.size())));
  return BackupOutcome::kIncomplete;
}

// Copies the screen files under their own names. The loop does not look at halt_flag; EventBackup
// does so once it returns.
void MirrorScreens(Host& host) {
  host.ShowStatus(text::kStatusMirroring);
  std::string scr_dir = ReadDirectory(key::SCRDir);
  std::string bu_dir = ReadDirectory(key::BUDir);
  ForEachFile(platform::JoinPath(scr_dir, "*.*"), [&](const std::string& name, int) {
    platform::LZCopyFile(platform::JoinPath(scr_dir, name), platform::JoinPath(bu_dir, name));
    return true;
  });
}

// Ends the run for a backup that did not get through; false when it did (also with
// skipped files). A codec failure ends the program.
bool EndUnlessCompleted(report::Account& account, BusyRun& busy, BackupOutcome outcome) {
  if (outcome != BackupOutcome::kHalted && outcome != BackupOutcome::kFailed) return false;
  if (outcome == BackupOutcome::kFailed)
    account.EndProgram();
  else
    account.End(report::Outcome::kHalted, report::kHaltedReason);
  EndStoppedRun(busy);
  return true;
}

report::RunRecord BackupNow(Host& host, bool full) {
  report::Account account(report::Kind::kBackup);
  if (run_state.busy_flag) {
    account.End(report::Outcome::kFailed, report::kBusyReason);
    return account.Close();
  }
  BusyRun busy(host);
  std::vector<std::string> skipped;
  BackupOutcome outcome = BackupDatabases(host, account, &skipped, full);
  if (EndUnlessCompleted(account, busy, outcome)) return account.Close();
  if (outcome == BackupOutcome::kIncomplete)
    host.MessageBox(
        platform::Format(text::kBoxBackupIncomplete, platform::Join(skipped, " ").c_str()),
        text::kCaptionBackupIncomplete, BoxIcon::kExclamation, BoxButtons::kOk);
  if (outcome == BackupOutcome::kEmpty && ReadDirectory(key::BUDir).empty())
    host.MessageBox(
        platform::Format(text::kBoxBackupNoDirectory, DirectoryShown(key::BUDir).c_str()),
        text::kCaptionBackupIncomplete, BoxIcon::kExclamation, BoxButtons::kOk);
  else if (outcome == BackupOutcome::kEmpty)
    host.MessageBox(
        platform::Format(text::kBoxNoDatabaseFiles, DirectoryShown(key::QRDDir).c_str()),
        text::kCaptionBackupIncomplete, BoxIcon::kExclamation, BoxButtons::kOk);
  return account.Close();
}

report::RunRecord EventBackup(Host& host) {
  report::Account account(report::Kind::kBackup);
  BusyRun busy(host);
  if (EndUnlessCompleted(account, busy, BackupDatabases(host, account))) return account.Close();
  if (ReadSwitch(section::EVENTS, key::BuSCRs)) {
    MirrorScreens(host);
    if (run_state.halt_flag) {
      account.End(report::Outcome::kHalted, report::kHaltedReason);
      EndStoppedRun(busy);
    }
  }
  return account.Close();
}

}  // namespace morvek
