// The brake's decisions at their edges: the reference file's forms, the clock's window,
// the share's bound and the [SAFETY] values out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvek/run/brake.h"
#include "run_fixture.h"

namespace {

using namespace morvek;
using run_test::TempTree;
using State = BrakeReference::State;
namespace fs = std::filesystem;

TEST(Brake, ReferenceFileForms) {
  TempTree tree;
  const struct {
    const char* text;  // nullptr: no file
    State state;
    ServerTimeValue last_run;
  } cases[] = {
      {nullptr, State::kMissing, 0},
      {"LastRun=1065035339\n", State::kPresent, 1065035339},
      {"; edited by hand\r\nLastRun=4294967295\r\n", State::kPresent, 4294967295u},
      {"LastRun=4294967296\n", State::kDamaged, 0},
      {"LastRun=\n", State::kDamaged, 0},
      {"LastRun=-5\n", State::kDamaged, 0},
      {"\x01\x02 garbage", State::kDamaged, 0},
      {"", State::kDamaged, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    fs::remove(tree.backup() / "morvek.state");
    if (c.text) run_test::WriteFile(tree.backup() / "morvek.state", c.text);
    BrakeReference r = ReadReference();
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.last_run, c.last_run);
  }
  // What the run writes, it reads back.
  ASSERT_EQ(WriteReference(1065035339), std::vector<std::string>{});
  EXPECT_EQ(ReadReference().last_run, 1065035339u);
  // A backup directory that is not there is never made for the reference; the copy in the
  // Windows directory is written all the same.
  TempTree::Set(section::SYSTEM, key::BUDir, (tree.root() / "unmounted").string());
  EXPECT_EQ(WriteReference(1065035340),
            std::vector<std::string>{(tree.root() / "unmounted" / "morvek.state").string()});
  EXPECT_FALSE(fs::exists(tree.root() / "unmounted"));
  EXPECT_EQ(ReadReference().last_run, 1065035340u);
  // No BUDir at all ("none"): only the copy, and nothing to complain of.
  TempTree::Set(section::SYSTEM, key::BUDir, "none");
  EXPECT_EQ(WriteReference(1065035341), std::vector<std::string>{});
  EXPECT_EQ(ReadReference().last_run, 1065035341u);
}

// The two copies: the newer present one counts, a damaged or missing one gives way to the
// other; what shows that runs were made before makes a run without a reference no first run.
TEST(Brake, TwoCopiesAndEarlierRuns) {
  const struct {
    const char* name;
    const char* backup_copy;   // nullptr: none; "->": a dangling link
    const char* windows_copy;
    State state;
    ServerTimeValue last_run;
    bool recorded;
  } cases[] = {
      {"neither", nullptr, nullptr, State::kMissing, 0, false},
      {"the newer counts", "LastRun=20\n", "LastRun=30\n", State::kPresent, 30, true},
      {"the newer counts, other way", "LastRun=40\n", "LastRun=30\n", State::kPresent, 40, true},
      {"damaged gives way", "garbage", "LastRun=30\n", State::kPresent, 30, true},
      {"unmounted backup disk", nullptr, "LastRun=30\n", State::kPresent, 30, true},
      {"only a damaged one", nullptr, "LastRun=x\n", State::kDamaged, 0, true},
      {"a dangling link", "->", nullptr, State::kMissing, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    const fs::path bu = tree.backup() / "morvek.state", win = tree.windir() / "morvek.state";
    if (c.backup_copy && std::string(c.backup_copy) == "->")
      fs::create_symlink(tree.root() / "gone", bu);
    else if (c.backup_copy)
      run_test::WriteFile(bu, c.backup_copy);
    if (c.windows_copy) run_test::WriteFile(win, c.windows_copy);
    BrakeReference r = ReadReference();
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.last_run, c.last_run);
    EXPECT_EQ(RunsRecorded(), c.recorded);
  }
  // The history or a backup in BUDir show earlier runs too.
  TempTree tree;
  EXPECT_FALSE(RunsRecorded() || BackupPresent());
  run_test::WriteFile(tree.backup() / "USER.QRZ", "x");
  EXPECT_TRUE(BackupPresent());
  run_test::WriteFile(tree.backup() / "morvek-history.jsonl", "{}\n");
  EXPECT_TRUE(RunsRecorded());
}

// Server times count minutes, so a day is 1440 and the 45-day window is 64800. From 1000000000, a
// clock at 1000064800 still passes and 1000064801 is held, as is one minute before the last run.
// Empty words mean that the brake lets the run go on.
TEST(Brake, ClockWindowAndShareBound) {
  const SafetySettings on;  // ClockBrake on, 45 days, share off
  const BrakeReference last{State::kPresent, 1000000000u};
  const uint32_t day = 1440;
  EXPECT_EQ(ClockReason(on, last, last.last_run, 0).words, "");
  EXPECT_EQ(ClockReason(on, last, last.last_run + 45 * day, 0).words, "");
  EXPECT_NE(ClockReason(on, last, last.last_run + 45 * day + 1, 0).words, "");
  EXPECT_NE(ClockReason(on, last, last.last_run - 1, 0).words, "");
  EXPECT_EQ(ClockReason(on, BrakeReference{}, 0, 0).words, "") << "a first run passes";
  SafetySettings off = on;
  off.clock_brake = false;
  EXPECT_EQ(ClockReason(off, last, last.last_run - 1, 0).words, "");

  // The bound itself passes: with a limit of 50, 50 of 100 goes through and 51 is held.
  SafetySettings share = on;
  share.max_purge_share = 50;
  EXPECT_EQ(ShareReason(share, 50, 100).words, "");
  EXPECT_NE(ShareReason(share, 51, 100).words, "");
  EXPECT_EQ(ShareReason(share, 0, 0).words, "") << "an empty base";
  EXPECT_EQ(ShareReason(on, 100, 100).words, "") << "MaxPurgeShare 0 is off";
}

TEST(Brake, SettingsOutOfRangeFallBackToTheirDefaults) {
  const struct {
    std::string_view key;
    const char* value;
    bool complained;
    // Filled by position: clock brake, gap days, backup brake, purge share. Empty braces stand for
    // the defaults, which are true, 45, true and 0.
    SafetySettings expected;
  } cases[] = {
      {key::MaxGapDays, "-3", true, {}},
      {key::MaxGapDays, "ten", true, {}},
      {key::MaxGapDays, "0", true, {}},
      {key::MaxGapDays, "90", false, {true, 90, true, 0}},
      {key::MaxPurgeShare, "101", true, {}},
      {key::MaxPurgeShare, "100", false, {true, 45, true, 100}},
      {key::ClockBrake, "maybe", true, {}},
      {key::BackupBrake, "no", false, {true, 45, false, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // A new tree for each case keeps one case's bad value from adding a complaint to the next.
    TempTree tree;
    TempTree::Set(section::SAFETY, c.key, c.value);
    SafetyRead read = ReadSafetySettings();
    ASSERT_EQ(read.complaints.size(), c.complained ? 1u : 0u);
    EXPECT_EQ(read.settings.clock_brake, c.expected.clock_brake);
    EXPECT_EQ(read.settings.max_gap_days, c.expected.max_gap_days);
    EXPECT_EQ(read.settings.backup_brake, c.expected.backup_brake);
    EXPECT_EQ(read.settings.max_purge_share, c.expected.max_purge_share);
  }
}

}  // namespace
