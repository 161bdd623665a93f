// Several files backed up at once: what the sysop sees and what is left on disk are those
// of the serial run, also when a halt or a codec failure stops it.
#include <algorithm>
#include <string>
#include <vector>

#include "morvek/backup/backup_run.h"
#include "morvek/backup/codec_host.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {
namespace {

class WorkersTest : public BackupTree {
 protected:
  // Files of different sizes, the largest last in file order, so that the workers take
  // them in another order than the commits.
  void WriteFiles() {
    const std::pair<const char*, std::size_t> files[] = {
        {"A.QRD", 20000}, {"B.QRD", 150000}, {"C.QRD", 0}, {"D.QRD", 300000}, {"E.QRD", 400000}};
    for (const auto& [name, size] : files) Write(data / name, Sample(size, name[0]));
    Write(backup / "D.QRz", "previous D");
    Write(backup / "E.QRz", "previous E");
  }
  void UseThreads(const char* n) { ASSERT_TRUE(WriteSetting(section::BACKUP, key::CodecThreads, n)); }
  // Every run compresses its files again, however often the same ones are backed up.
  void SetUp() override {
    BackupTree::SetUp();
    ASSERT_TRUE(WriteSetting(section::BACKUP, key::Reuse, "No"));
  }
};

// A host that halts the run, or records the statuses, as they come.
class HaltingHost : public ScriptedHost {
 public:
  std::string halt_at;
  void SetItemText(int id, std::string_view text) override {
    ScriptedHost::SetItemText(id, text);
    if (id == kStatusId && text == halt_at) run_state.halt_flag = 1;
  }
};

TEST_F(WorkersTest, SameFilesAndStatusTextsAsTheSerialRun) {
  WriteFiles();
  UseThreads("1");
  ASSERT_TRUE(WentThrough(BackupNow(host)));
  const std::vector<std::string> serial_statuses = host.statuses;
  std::vector<std::string> serial_qrz;
  for (const char* name : {"A.QRz", "B.QRz", "C.QRz", "D.QRz", "E.QRz"}) serial_qrz.push_back(Read(backup / name));

  for (const char* threads : {"2", "5"}) {
    SCOPED_TRACE(threads);
    UseThreads(threads);
    host.statuses.clear();
    ASSERT_TRUE(WentThrough(BackupNow(host)));
    EXPECT_EQ(host.statuses, serial_statuses);
    int i = 0;
    for (const char* name : {"A.QRz", "B.QRz", "C.QRz", "D.QRz", "E.QRz"}) {
      EXPECT_TRUE(SameBytes(Read(backup / name), serial_qrz[static_cast<std::size_t>(i++)])) << name;
    }
    EXPECT_EQ(PartNames(backup),
              (std::set<std::string>{"A.QRz", "B.QRz", "C.QRz", "D.QRz", "E.QRz"}));
  }
}

TEST_F(WorkersTest, HaltTakesEffectAfterTheFileInOrderAndLeavesNothingOfLaterOnes) {
  WriteFiles();
  UseThreads("4");
  HaltingHost halting;
  halting.halt_at = "compressing B.QRD...";
  report::Account account(report::Kind::kBackup);
  EXPECT_EQ(BackupDatabases(halting, account), BackupOutcome::kHalted);
  EXPECT_TRUE(SameBytes(Expanded(backup / "B.QRz"), Read(data / "B.QRD")));
  // D and E were the workers' first files, started or done: thrown away.
  EXPECT_EQ(Read(backup / "D.QRz"), "previous D");
  EXPECT_EQ(Read(backup / "E.QRz"), "previous E");
  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"A.QRz", "B.QRz", "D.QRz", "E.QRz"}));
  EXPECT_EQ(std::count_if(halting.statuses.begin(), halting.statuses.end(),
                          [](const std::string& s) { return s.find("C.QRD") != std::string::npos; }),
            0);
  EXPECT_EQ(halting.statuses.back(), "Compressed B.QRD - 100%");
}

// The codec's failure on one file: its box in order, the run fails there, nothing of the
// files after it is kept.
CodecResult FailOnB(Host& host, std::string_view in, std::string_view out, std::string_view name,
                    int number) {
  if (name == "B.QRD") {
    host.MessageBox("Can't write.", "Failure", BoxIcon::kNone, BoxButtons::kOk);
    return CodecResult::kFailed;
  }
  return CompressFile(host, in, out, name, number);
}

TEST_F(WorkersTest, CodecFailureEndsTheRunAtItsFile) {
  WriteFiles();
  UseThreads("3");
  SetBackupCompressor(FailOnB);
  report::Account account(report::Kind::kBackup);
  EXPECT_EQ(BackupDatabases(host, account), BackupOutcome::kFailed);
  SetBackupCompressor(nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Can't write.");
  EXPECT_TRUE(SameBytes(Expanded(backup / "A.QRz"), Read(data / "A.QRD")));
  EXPECT_EQ(Read(backup / "E.QRz"), "previous E");
  EXPECT_EQ(PartNames(backup), (std::set<std::string>{"A.QRz", "D.QRz", "E.QRz"}));
}

}  // namespace
}  // namespace morvek
