// morvek --headless --verify, --list-backups and --restore --from, run as children on a
// week of nightly backups.
#include <sys/wait.h>
#include <utime.h>

#include <map>
#include <sstream>

#include "codec/codec.h"
#include "codec/sha256.h"
#include "morvek/backup/manifest.h"
#include "morvek/report/record_json.h"
#include "tests/backup/nightly_fixture.h"
#include "tests/support/child_process.h"

namespace morvek {
namespace {

class CheckTest : public NightlyTree {
 protected:
  struct Run {
    int status;
    std::string output;
  };
  // morvek --headless with args; output_fd 1 or 2 is captured.
  static Run Morvek(std::vector<std::string> args, int output_fd) {
    args.insert(args.begin(), {MORVEK_BIN, "--headless"});
    ChildProcess child(args, output_fd);
    EXPECT_TRUE(child.started());
    int status = child.Finish();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, child.output()};
  }
  static int Lines(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // Lines that name the file at path (relative to the backup directory).
  static bool Says(const std::string& output, const std::string& line) {
    return output.find(line + "\n") != std::string::npos;
  }
};

// A backup directory with not one backup in it is no sound backup.
TEST_F(CheckTest, NothingToVerifyIsAFailure) {
  Run verify = Morvek({"--verify"}, 2);
  EXPECT_EQ(verify.status, 1) << verify.output;
  EXPECT_NE(verify.output.find("morvek: no backups to verify in "), std::string::npos)
      << verify.output;
}

TEST_F(CheckTest, WeekOfBackupsVerifiesAndEveryKindOfDamageIsNamed) {
  for (int n = 1; n <= 7; ++n) Night(n);
  Run verify = Morvek({"--verify"}, 1);
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_EQ(Lines(verify.output, "ok: "), 14) << verify.output;  // 2 files in 7 sets
  EXPECT_TRUE(Says(verify.output, "ok: history/2026-12-01/USERS.QRz"));

  Run list = Morvek({"--list-backups"}, 1);
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(Lines(list.output, "2026-12-0"), 6) << list.output;
  // The current set with the date its files were made, as the generations show theirs.
  EXPECT_NE(list.output.find("\ncurrent 2026-12-07     2 "), std::string::npos) << list.output;
  EXPECT_EQ(Lines(list.output, "NOT sound"), 0);

  // A flipped byte; a file gone; a stray file; and a .qrz whose manifest line was
  // rewritten to fit it, but which expands to other bytes than its source's.
  std::filesystem::path history = backup / "history";
  std::string packed = Read(history / Date(3) / "USERS.QRz");
  packed[packed.size() / 2] ^= 0x40;
  Write(history / Date(3) / "USERS.QRz", packed);
  std::filesystem::remove(history / Date(2) / "MSGS.QRz");
  Write(backup / "EXTRA.QRZ", Packed("stray"));
  const struct utimbuf nov30 = {kDec1 - 12 * 3600, kDec1 - 12 * 3600};  // noon, any zone
  ASSERT_EQ(::utime((backup / "EXTRA.QRZ").c_str(), &nov30), 0);
  std::filesystem::path gen4 = history / Date(4);
  std::string forged = Packed(Sample(Expanded(gen4 / "USERS.QRz").size(), 99));
  Write(gen4 / "USERS.QRz", forged);
  std::vector<ManifestEntry> entries;
  ASSERT_EQ(ReadManifest(gen4 / "morvek-manifest.txt", &entries), ManifestState::kRead);
  for (ManifestEntry& e : entries) {
    if (e.qrz_name != "USERS.QRz") continue;
    e.qrz_size = forged.size();
    Sha256 hash;
    hash.Update(forged.data(), forged.size());
    e.qrz_sha256 = hash.HexDigest();
  }
  ASSERT_TRUE(WriteManifest(gen4 / "morvek-manifest.txt", entries));

  verify = Morvek({"--verify"}, 1);
  EXPECT_EQ(verify.status, 1);
  EXPECT_TRUE(Says(verify.output,
                   "damaged: history/2026-12-03/USERS.QRz: its SHA-256 differs from the "
                   "manifest's"))
      << verify.output;
  EXPECT_TRUE(Says(verify.output, "missing: history/2026-12-02/MSGS.QRz")) << verify.output;
  EXPECT_TRUE(Says(verify.output, "not in the manifest: EXTRA.QRZ")) << verify.output;
  EXPECT_TRUE(Says(verify.output,
                   "damaged: history/2026-12-04/USERS.QRz: does not expand to its source's bytes"))
      << verify.output;
  EXPECT_EQ(Lines(verify.output, "ok: "), 11) << verify.output;
  // The summary ends the output and names the damaged files again.
  EXPECT_TRUE(Says(verify.output,
                   "summary: 11 sound, 2 damaged, 1 missing, 1 not in the manifest, 1 incomplete "
                   "sets; damaged: history/2026-12-04/USERS.QRz, history/2026-12-03/USERS.QRz"))
      << verify.output;
  EXPECT_EQ(verify.output.rfind("summary: "), verify.output.rfind('\n', verify.output.size() - 2) + 1);

  list = Morvek({"--list-backups"}, 1);
  EXPECT_EQ(Lines(list.output, "2026-12-01"), 1);
  // A file made on another day (here not in the manifest: by its time) widens the dates.
  EXPECT_EQ(Lines(list.output, "current 2026-11-30..2026-12-07     3 "), 1) << list.output;
  EXPECT_NE(list.output.find("NOT sound"), std::string::npos);
  for (const char* date : {"2026-12-02", "2026-12-03", "2026-12-04"}) {
    size_t at = list.output.find(date);
    ASSERT_NE(at, std::string::npos) << date;
    EXPECT_NE(list.output.substr(at, list.output.find('\n', at) - at).find("NOT sound"),
              std::string::npos)
        << list.output;
  }
}

TEST_F(CheckTest, RestoreFromRefusesADamagedGenerationWholeAndRestoresASoundOne) {
  std::vector<std::string> users;
  for (int n = 1; n <= 3; ++n) users.push_back(Night(n));
  Write(data / "users.qr2", "index");
  std::string users_now = Read(data / "USERS.QRD"), msgs_now = Read(data / "MSGS.QRD");

  std::string packed = Read(backup / "history" / Date(1) / "MSGS.QRz");
  packed.back() ^= 1;
  Write(backup / "history" / Date(1) / "MSGS.QRz", packed);
  Run refused = Morvek({"--restore", "--from", Date(1)}, 2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("The generation of 2026-12-01 does not verify: MSGS.QRz: its "
                                "SHA-256 differs from the manifest's. Nothing was restored."),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(SameBytes(Read(data / "USERS.QRD"), users_now));  // not even the sound file
  EXPECT_TRUE(SameBytes(Read(data / "MSGS.QRD"), msgs_now));
  EXPECT_TRUE(std::filesystem::exists(data / "users.qr2"));
  report::RunRecord record;  // the refusal is the restore's record, with its reason
  ASSERT_TRUE(report::ParseRecord(Read(backup / "morvek-report.json"), &record));
  EXPECT_EQ(record.kind, report::Kind::kRestore);
  EXPECT_EQ(record.outcome, report::Outcome::kFailed);
  EXPECT_EQ(record.exit_status, 1);
  EXPECT_EQ(record.reason.value_or("").rfind("The generation of 2026-12-01 does not verify", 0),
            0u);

  Run restored = Morvek({"--from=" + Date(2), "--restore"}, 2);
  EXPECT_EQ(restored.status, 0) << restored.output;
  EXPECT_TRUE(SameBytes(Read(data / "USERS.QRD"), users[1]));
  EXPECT_EQ(Read(data / "MSGS.QRD"), "messages of night 2");
  EXPECT_FALSE(std::filesystem::exists(data / "users.qr2"));

  // A date without a generation, a value that is no date, --from without --restore.
  EXPECT_EQ(Morvek({"--restore", "--from", "2026-11-30"}, 2).status, 1);
  EXPECT_EQ(Morvek({"--restore", "--from", "yesterday"}, 2).status, 64);
  EXPECT_EQ(Morvek({"--from", Date(2)}, 2).status, 64);
}

// --backup keeps what did not change, --backup --full compresses all, and the run's
// record says which; --full goes only with --backup.
TEST_F(CheckTest, BackupKeepsUnchangedFilesAndFullCompressesThemAll) {
  Night(1);
  Write(data / "MSGS.QRD", "messages of a later night");
  auto kept = [&] {
    report::RunRecord night;
    EXPECT_TRUE(report::ParseRecord(Read(backup / "morvek-report.json"), &night));
    std::map<std::string, bool> by_name;
    for (const report::BackupFile& f : night.backup_files) by_name[f.name] = f.kept;
    std::string out;
    for (const auto& [name, was_kept] : by_name) out += name + (was_kept ? " kept " : " compressed ");
    return out;
  };
  ASSERT_EQ(Morvek({"--backup"}, 2).status, 0);
  EXPECT_EQ(kept(), "MSGS.QRD compressed USERS.QRD kept ");
  ASSERT_EQ(Morvek({"--backup", "--full"}, 2).status, 0);
  EXPECT_EQ(kept(), "MSGS.QRD compressed USERS.QRD compressed ");
  EXPECT_TRUE(SameBytes(Expanded(backup / "MSGS.QRz"), "messages of a later night"));
  EXPECT_EQ(Morvek({"--full"}, 2).status, 64);
}

// The backup of MSGS.QRD does not fit on the backup disk (its write fails).
CodecResult DiskFullForMsgs(Host& host, std::string_view in, std::string_view out,
                            std::string_view name, int number) {
  if (name == "MSGS.QRD") return CodecResult::kWriteFailed;
  return CompressFile(host, in, out, name, number);
}

// A night that backed up only part of its set (a full disk here; a kill leaves the same)
// is an incomplete generation: --verify fails on it, --list-backups says so, and
// --restore --from refuses it whole, naming what it lacks.
TEST_F(CheckTest, PartOfANightIsAnIncompleteGenerationThatIsNeverRestored) {
  Night(1);
  Night(2);
  SetBackupCompressor(DiskFullForMsgs);
  Night(3);
  SetBackupCompressor(nullptr);
  Night(4);
  std::string users_now = Read(data / "USERS.QRD"), msgs_now = Read(data / "MSGS.QRD");

  Run verify = Morvek({"--verify"}, 1);
  EXPECT_EQ(verify.status, 1);
  EXPECT_TRUE(Says(verify.output, "incomplete: 2026-12-03: lacks MSGS.QRz of the set of 2026-12-03"))
      << verify.output;
  EXPECT_EQ(Lines(verify.output, "incomplete: "), 1) << verify.output;
  EXPECT_TRUE(Says(verify.output,
                   "summary: 7 sound, 0 damaged, 0 missing, 0 not in the manifest, 1 incomplete sets"))
      << verify.output;

  Run list = Morvek({"--list-backups"}, 1);
  auto row = [&](const std::string& set) {
    size_t at = list.output.find("\n" + set + " ");
    return at == std::string::npos ? std::string()
                                   : list.output.substr(at + 1, list.output.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(row(Date(3)).find(" 1 "), std::string::npos) << list.output;
  EXPECT_NE(row(Date(3)).find(" incomplete  incomplete ("), std::string::npos) << list.output;
  EXPECT_NE(row(Date(2)).find(" complete    sound ("), std::string::npos) << list.output;
  EXPECT_NE(row("current 2026-12-04").find(" complete "), std::string::npos) << list.output;

  Run refused = Morvek({"--restore", "--from", Date(3)}, 2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("The generation of 2026-12-03 is incomplete: it lacks "
                                "MSGS.QRz of that night's set. Nothing was restored."),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(SameBytes(Read(data / "USERS.QRD"), users_now));
  EXPECT_TRUE(SameBytes(Read(data / "MSGS.QRD"), msgs_now));

  // A set made after its last check is not shown as sound from that check.
  setenv("MORVEK_FAKE_TIME", std::to_string(kDec1 + 3 * 86400 + 12 * 3600).c_str(), 1);
  EXPECT_EQ(Morvek({"--verify"}, 1).status, 1);
  unsetenv("MORVEK_FAKE_TIME");
  Night(5);
  list = Morvek({"--list-backups"}, 1);
  EXPECT_NE(row("current 2026-12-05").find(" complete    not checked since made"),
            std::string::npos)
      << list.output;
  EXPECT_NE(row(Date(4)).find(" complete    not checked yet"), std::string::npos) << list.output;
  EXPECT_NE(row(Date(2)).find(" complete    sound (2026-12-04T12:00:"), std::string::npos)
      << list.output;

  // A date there is no generation of names the ones there are.
  Run missing = Morvek({"--restore", "--from", "2026-12-30"}, 2);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("There is no generation of 2026-12-30 in " + backup.string() +
                                ". Nothing was restored. The generations there are: "
                                "2026-12-01, 2026-12-02, 2026-12-03, 2026-12-04."),
            std::string::npos)
      << missing.output;
}

// The plain restore holds the backups against their manifest as --from does: a flipped
// byte, or a set that a full disk left short of its night, refuses it whole.
TEST_F(CheckTest, PlainRestoreRefusesWhatTheManifestDoesNotVouchFor) {
  Night(1);
  Night(2);
  std::string users_now = Read(data / "USERS.QRD"), msgs_now = Read(data / "MSGS.QRD");
  Write(data / "users.qr2", "index");
  std::string packed = Read(backup / "USERS.QRz");
  packed[packed.size() / 2] ^= 0x01;
  Write(backup / "USERS.QRz", packed);

  Run refused = Morvek({"--restore"}, 2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("The backups in " + backup.string() +
                                " do not verify: USERS.QRz: its SHA-256 differs from the "
                                "manifest's. Nothing was restored."),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(SameBytes(Read(data / "USERS.QRD"), users_now));
  EXPECT_TRUE(std::filesystem::exists(data / "users.qr2"));

  // Sound again, but MSGS.QRz of night 3 did not fit: the set mixes two nights.
  Night(2);
  SetBackupCompressor(DiskFullForMsgs);
  Night(3);
  SetBackupCompressor(nullptr);
  users_now = Read(data / "USERS.QRD");
  msgs_now = Read(data / "MSGS.QRD");
  refused = Morvek({"--restore"}, 2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("they lack MSGS.QRz of the set of 2026-12-03. Nothing was "
                                "restored. The generations there are: 2026-12-01, 2026-12-02."),
            std::string::npos)
      << refused.output;
  EXPECT_TRUE(SameBytes(Read(data / "USERS.QRD"), users_now));
  EXPECT_TRUE(SameBytes(Read(data / "MSGS.QRD"), msgs_now));
}

// A restore keeps the databases it replaces, says so, and --from that folder undoes it.
TEST_F(CheckTest, ARestoreCanBeUndone) {
  Night(1);
  Night(2);
  Write(data / "USERS.QRD", "the board's own, after the backup");
  Write(data / "MSGS.QRD", "messages of today");

  // What a restore killed while it kept the databases leaves: a hidden folder, removed.
  const std::filesystem::path left = backup / "history" / ".before-restore-2026-12-02T0300.new";
  std::filesystem::create_directory(left);
  Write(left / "USERS.QRD", "part");

  Run restored = Morvek({"--restore", "--from", Date(1)}, 2);
  ASSERT_EQ(restored.status, 0) << restored.output;
  EXPECT_EQ(Read(data / "MSGS.QRD"), "messages of night 1");
  EXPECT_FALSE(std::filesystem::exists(left));
  std::vector<std::string> folders;
  for (const std::string& name : Names(backup / "history"))
    if (name.rfind("before-restore-", 0) == 0) folders.push_back(name);
  ASSERT_EQ(folders.size(), 1u);
  const std::filesystem::path kept = backup / "history" / folders[0];
  EXPECT_NE(restored.output.find("restored 2 files of the night of 2026-12-01; the databases "
                                 "replaced are in " + kept.string() + "\n"),
            std::string::npos)
      << restored.output;
  EXPECT_EQ(Read(kept / "USERS.QRD"), "the board's own, after the backup");

  // --list-backups shows it after the generations, with its database files.
  Run list = Morvek({"--list-backups"}, 1);
  size_t at = list.output.find("\n" + folders[0] + " ");
  ASSERT_NE(at, std::string::npos) << list.output;
  EXPECT_NE(list.output.substr(at, list.output.find('\n', at + 1) - at).find(" 2 "),
            std::string::npos)
      << list.output;
  EXPECT_GT(at, list.output.find("\n" + Date(1) + " ")) << list.output;

  // Undone: the board as it was before that restore (whose own databases are kept too).
  Run undone = Morvek({"--restore", "--from", folders[0]}, 2);
  ASSERT_EQ(undone.status, 0) << undone.output;
  EXPECT_EQ(Read(data / "USERS.QRD"), "the board's own, after the backup");
  EXPECT_EQ(Read(data / "MSGS.QRD"), "messages of today");
  EXPECT_NE(undone.output.find("restored 2 files from " + folders[0] + "; "),
            std::string::npos)
      << undone.output;
  // A name of neither kind is a usage fault; one of a folder that is not there, refused.
  EXPECT_EQ(Morvek({"--restore", "--from", "before-restore-today"}, 2).status, 64);
  EXPECT_EQ(Morvek({"--restore", "--from", "before-restore-2026-01-01T0000"}, 2).status, 1);
  std::filesystem::create_directory(backup / "history" / "before-restore-2026-01-01T0000");
  Run empty = Morvek({"--restore", "--from", "before-restore-2026-01-01T0000"}, 2);
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.output.find("holds no backup"), std::string::npos) << empty.output;
}

}  // namespace
}  // namespace morvek
