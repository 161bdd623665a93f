#pragma once
// A backup tree on a fake clock (UTC), with nightly backups run in the test's process.
#include <cstdlib>
#include <ctime>

#include "morvek/backup/backup_run.h"
#include "platform/clock.h"
#include "tests/backup/backup_fixture.h"

namespace morvek {

class NightlyTree : public BackupTree {
 protected:
  void SetUp() override {
    BackupTree::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    platform::SetClock(&clock);
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    BackupTree::TearDown();
  }
  // Night n (from 1): the bases change, then the backup runs at 02:00 on 2026-12-n.
  std::string Night(int n) {
    clock.Set(kDec1 + (n - 1) * 86400 + 2 * 3600);
    std::string users = Sample(20000 + n * 100, n);
    Write(data / "USERS.QRD", users);
    Write(data / "MSGS.QRD", "messages of night " + std::to_string(n));
    EXPECT_TRUE(WentThrough(BackupNow(host)));
    return users;
  }
  static std::string Date(int n) { return "2026-12-0" + std::to_string(n); }

  static constexpr int64_t kDec1 = 1796083200;  // 2026-12-01 00:00:00 UTC
  platform::FakeClock clock;
};

}  // namespace morvek
