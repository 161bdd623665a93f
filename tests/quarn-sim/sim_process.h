#pragma once
// A private BBS for a test: $WINDIR and $DDE_DIR under a fresh temporary directory and a
// generated data directory; SimProcess (tests/support/quarn_sim_process.h) starts quarn-sim on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quarn-sim/generator.h"
#include "tests/support/quarn_sim_process.h"
#include "tests/support/temp_dir.h"

namespace quarn_test {

class SimDir {
 public:
  SimDir()
      : temp_("quarn-test"),
        root_(temp_.path()),
        windir_env_("WINDIR", root_ + "/win"),
        dde_env_("DDE_DIR", root_ + "/dde"),
        data_(root_ + "/bbs") {}
  const std::string& root() const { return root_; }
  const std::string& data() const { return data_; }
  std::string journal() const { return root_ + "/journal.txt"; }

  // Generates the sample BBS around a fixed moment.
  void Generate(uint32_t users, uint32_t messages, uint32_t files, uint64_t seed = 1,
                int64_t now = kNow) {
    quarn::GenerateOptions o;
    o.dir = data_;
    o.users = users;
    o.messages = messages;
    o.files = files;
    o.seed = seed;
    o.now = now;
    std::string summary, error;
    ASSERT_TRUE(quarn::Generate(o, &summary, &error)) << error;
  }

  std::vector<std::string> JournalLines() const {
    std::ifstream in(journal());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static constexpr int64_t kNow = 1766400000;  // the moment the sample data is made around

 private:
  morvek_test::TempDir temp_;  // read-only sample files are removed with it
  std::string root_;
  morvek_test::ScopedEnv windir_env_;
  morvek_test::ScopedEnv dde_env_;
  std::string data_;
};



}  // namespace quarn_test
