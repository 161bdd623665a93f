#pragma once
// A private BBS for a test: $WINDIR and $DDE_DIR under a fresh temporary directory and a
// generated data directory; SimProcess (tests/support/quarn_sim_process.h) starts quarn-sim on it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "quarn-sim/generator.h"
#include "tests/support/quarn_sim_process.h"
#include "tests/support/temp_dir.h"

namespace quarn_test {

using Counts = std::map<std::string, long>;

inline std::vector<std::string> JournalLines(const std::string& journal) {
  std::ifstream in(journal);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The journal's EXECUTEs whose command starts with prefix: {accepted, refused}.
inline std::pair<long, long> Executed(const std::vector<std::string>& journal_lines,
                                      const std::string& prefix) {
  long ok = 0, refused = 0;
  for (const std::string& line : journal_lines) {
    if (line.rfind("EXECUTE\t" + prefix, 0) != 0) continue;
    (line.find("\tACK +") != std::string::npos ? ok : refused)++;
  }
  return {ok, refused};
}

// The counts `quarn-sim --stats` gives of a data directory (at --now when now >= 0).
inline Counts BoardStats(const std::string& quarn_sim, const std::string& data,
                         int64_t now = -1) {
  std::vector<std::string> args{quarn_sim, "--stats", data};
  if (now >= 0) args.insert(args.end(), {"--now", std::to_string(now)});
  morvek::ChildProcess stats(args, 1);
  stats.Finish();
  Counts counts;
  std::istringstream in(stats.output());
  std::string name;
  for (long n; in >> name >> n;) counts[name] = n;
  return counts;
}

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

  std::vector<std::string> JournalLines() const { return quarn_test::JournalLines(journal()); }

  static constexpr int64_t kNow = 1766400000;  // the moment the sample data is made around

 private:
  morvek_test::TempDir temp_;  // read-only sample files are removed with it
  std::string root_;
  morvek_test::ScopedEnv windir_env_;
  morvek_test::ScopedEnv dde_env_;
  std::string data_;
};



}  // namespace quarn_test
