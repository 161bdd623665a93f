#pragma once
// A private Windows directory for one test: a fresh temporary directory that $WINDIR
// points at while the object lives, removed with everything in it afterwards.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace morvek_test {

class TempWindir {
 public:
  TempWindir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvek-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    setenv("WINDIR", path_.c_str(), 1);
  }
  ~TempWindir() {
    unsetenv("WINDIR");
    std::error_code ec;
    // Read-only leftovers of a test must not keep the directory alive.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      chmod(e.path().c_str(), 0755);
    }
    chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  TempWindir(const TempWindir&) = delete;
  TempWindir& operator=(const TempWindir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file below the directory (creating its parents) with exactly these bytes.
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = *this / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  std::string path_;
};

}  // namespace morvek_test
