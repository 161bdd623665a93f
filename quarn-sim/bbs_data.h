#pragma once
// The data directory as the server holds it while it runs: every base in memory, and
// system.qrd kept open deny-write so that no other program can write it meanwhile.
#include <cstdint>
#include <string>

#include "quarn-sim/base_file.h"

namespace quarn {

constexpr const char* kSystemFile = "system.qrd";
constexpr size_t kBbsNameOffset = 4;
constexpr size_t kBbsNameMax = 100;

class BbsData {
 public:
  BbsData();
  ~BbsData();
  BbsData(const BbsData&) = delete;
  BbsData& operator=(const BbsData&) = delete;

  // Loads the bases of `dir`. With hold_system set, also opens system.qrd deny-write and
  // keeps it so until the object goes. A base file that is missing loads as empty (and
  // is named in *warnings); a missing system.qrd or one held by a writer is an error.
  bool Open(const std::string& dir, bool hold_system, std::string* error,
            std::string* warnings);

  const std::string& dir() const { return dir_; }
  const std::string& bbs_name() const { return bbs_name_; }
  BaseFile& base(Table table) { return bases_[static_cast<size_t>(table)]; }
  const BaseFile& base(Table table) const { return bases_[static_cast<size_t>(table)]; }

 private:
  std::string dir_;
  std::string bbs_name_;
  BaseFile bases_[7] = {BaseFile(Table::kUser),    BaseFile(Table::kMessage),
                        BaseFile(Table::kFile),    BaseFile(Table::kSubject),
                        BaseFile(Table::kLibrary), BaseFile(Table::kMail),
                        BaseFile(Table::kCall)};
  int system_fd_ = -1;
};

// The BBS name stored at byte 4 of a system.qrd image (up to a zero or 100 bytes).
std::string BbsNameOf(const std::string& system_image);

}  // namespace quarn
