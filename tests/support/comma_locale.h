#pragma once
// A locale whose decimal point is a comma, made for one test: localedef compiles
// de_DE.UTF-8 into a directory of the test, and a program finds it through LOCPATH.
// Where the locale sources or localedef are missing, ok() is false and why() says so:
// the test skips with that message.
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace morvek_test {

class CommaLocale {
 public:
  static constexpr const char* kName = "de_DE.UTF-8";

  // Compiles the locale into dir/de_DE.UTF-8 (at most 60 s).
  explicit CommaLocale(const std::string& dir) : dir_(dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    morvek::ChildProcess localedef(
        {"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", dir + "/" + kName}, 2);
    if (!localedef.started()) {
      why_ = "localedef cannot be started";
      return;
    }
    const int status = localedef.Finish();
    // localedef exits 1 for warnings (a missing charmap name, non-symbolic characters)
    // after it has written the locale.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
      why_ = "localedef could not make " + std::string(kName) + ": " + localedef.output();
      return;
    }
    ok_ = true;
  }

  bool ok() const { return ok_; }
  const std::string& why() const { return why_; }
  // The environment a child needs to run in the locale.
  std::vector<std::string> Environment() const {
    return {"LOCPATH=" + dir_, std::string("LC_ALL=") + kName, std::string("LANG=") + kName};
  }
  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
  bool ok_ = false;
  std::string why_;
};

}  // namespace morvek_test
