#pragma once
// A private world for one installer test: a temporary directory that is the current
// directory, $WINDIR (with drives C: and D: mapped below it), $XDG_DATA_HOME,
// $XDG_CONFIG_HOME and $DDE_DIR. Everything goes when the object does.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tests/support/temp_dir.h"

namespace install_test {

namespace fs = std::filesystem;

using morvek_test::ReadFile;

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ at every offset, so a piece from the wrong place shows.
inline std::string MadeUpBytes(size_t size, uint32_t seed = 7) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

class World {
 public:
  World() : dir_("install-test"), root_(dir_.path()) {
    old_cwd_ = fs::current_path();
    fs::create_directories(root_ / "win");
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "cwd");
    fs::create_directories(root_ / "c");
    fs::create_directories(root_ / "d");
    mkdir((root_ / "dde").c_str(), 0700);
    setenv("WINDIR", (root_ / "win").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("DDE_DIR", (root_ / "dde").c_str(), 1);
    WriteFile(root_ / "win" / "WIN.INI", "[Drives]\nC=" + (root_ / "c").string() +
                                             "\nD=" + (root_ / "d").string() +
                                             "\n[Programs]\nWrite=/bin/true\nNotepad=/bin/true\n");
    fs::current_path(root_ / "cwd");
  }
  ~World() {
    std::error_code ec;
    fs::current_path(old_cwd_, ec);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const fs::path& root() const { return root_; }
  fs::path cwd() const { return root_ / "cwd"; }
  fs::path drive_c() const { return root_ / "c"; }
  fs::path drive_d() const { return root_ / "d"; }
  fs::path windir() const { return root_ / "win"; }
  fs::path applications() const { return root_ / "data" / "applications"; }
  std::string MorvekIni() const { return ReadFile(windir() / "MORVEK.INI"); }

 private:
  morvek_test::TempDir dir_;
  fs::path root_;
  fs::path old_cwd_;
};

}  // namespace install_test
