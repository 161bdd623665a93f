/*
 * SetUp makes the directory before the test body runs and TearDown lets it go; in between, Path
 * builds names inside it for Write and Read.
 */
#pragma once
// A test fixture with a private temporary directory and whole-file helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "codec_data.h"
#include "tests/support/temp_dir.h"

namespace morvek::test {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_.emplace("codec");
    // A fatal failure here skips the test body, which would otherwise use paths relative to the
    // working directory.
    ASSERT_FALSE(temp_->path().empty());
    dir_ = temp_->path();
  }
  void TearDown() override { temp_.reset(); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static void Write(const std::string& path, const Bytes& data) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
  }
  // A file that cannot be opened reads as empty, just like an empty one.
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir_;

 private:
  std::optional<morvek_test::TempDir> temp_;
};

}  // namespace morvek::test
