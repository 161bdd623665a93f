#pragma once
// A private tree for one test: $WINDIR (MORVEK.INI), a data directory, a backup directory
// and a screen directory under a fresh temporary directory, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codec/codec.h"

#include "morvek/host/run_control.h"
#include "morvek/host/scripted_host.h"
#include "morvek/report/run_record.h"
#include "morvek/settings/settings.h"
#include "tests/support/temp_dir.h"

namespace morvek {

// A backup that went through: completed, also with files skipped or none found (not
// halted, no codec failure).
inline bool WentThrough(const report::RunRecord& r) {
  return r.outcome != report::Outcome::kHalted && !r.program_ends;
}

class BackupTree : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.emplace("morvek-backup");
    ASSERT_FALSE(temp_->path().empty());
    root = temp_->path();
    win = root / "win";
    data = root / "data";
    backup = root / "backup";
    screens = root / "scr";
    for (const auto& d : {win, data, backup, screens}) std::filesystem::create_directories(d);
    windir_env_.emplace("WINDIR", win.string());
    run_state.Reset();
    UseDirectories(data.string(), backup.string(), screens.string());
  }
  void TearDown() override {
    run_state.Reset();
    windir_env_.reset();
    temp_.reset();
  }

  static void UseDirectories(const std::string& qrd, const std::string& bu, const std::string& scr) {
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::QRDDir, qrd));
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::BUDir, bu));
    ASSERT_TRUE(WriteSetting(section::SYSTEM, key::SCRDir, scr));
  }

  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names in a directory, exactly as stored.
  static std::set<std::string> Names(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.insert(e.path().filename().string());
    return names;
  }
  // The names in the backup directory that the Part's runs make: without Morvek's own
  // manifest, generations and run records.
  static std::set<std::string> PartNames(const std::filesystem::path& dir) {
    std::set<std::string> names = Names(dir);
    for (const char* own : {"morvek-manifest.txt", "history", "morvek-history.jsonl",
                            "morvek-report.json", "morvek-report.html"})
      names.erase(own);
    return names;
  }
  // The .qrz form of bytes, and the bytes a .qrz file expands to.
  static std::string Packed(const std::string& bytes) {
    std::vector<uint8_t> out = CompressBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return std::string(out.begin(), out.end());
  }
  static std::string Expanded(const std::filesystem::path& qrz) {
    std::string packed = Read(qrz);
    std::vector<uint8_t> out = ExpandBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(packed.data()), packed.size()));
    return std::string(out.begin(), out.end());
  }
  // Compares file contents without printing them (they are mostly binary).
  static ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size()
                                         << " were expected, first difference at " << at;
  }
  // Database-like content of a given size: records with text and counters.
  static std::string Sample(size_t size, unsigned seed) {
    std::string out;
    out.reserve(size);
    unsigned x = seed * 2654435761u + 1;
    while (out.size() < size) {
      x = x * 1103515245u + 12345u;
      out += "record " + std::to_string(x % 1000) + " caller " + std::to_string(x >> 20) + '\0';
      out.push_back(static_cast<char>(x >> 24));
    }
    out.resize(size);
    return out;
  }

  std::filesystem::path root, win, data, backup, screens;
  ScriptedHost host;

 private:
  std::optional<morvek_test::TempDir> temp_;
  std::optional<morvek_test::ScopedEnv> windir_env_;
};

}  // namespace morvek
