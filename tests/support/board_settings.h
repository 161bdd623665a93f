#pragma once
// The settings of a Morvek that keeps a generated board: QRDDir is the board's data and
// BUDir a backup directory beside it, made here. The set-up of the tests that run the
// real program or the real runs on a board.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "morvek/settings/settings.h"
#include "tests/quarn-sim/sim_process.h"

namespace morvek {

// The backup directory; a setting that cannot be written fails the test.
inline std::string UseBoard(const quarn_test::SimDir& board) {
  const std::string backup = board.root() + "/backup";
  std::filesystem::create_directories(backup);
  EXPECT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, board.data()));
  EXPECT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, backup));
  return backup;
}

}  // namespace morvek
