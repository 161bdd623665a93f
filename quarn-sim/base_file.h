#pragma once
// One base of the data directory, held in memory as the reader of its page rule sees it,
// and changed on disk page by page: a change rewrites only the pages it touches, packed
// so that the reader reads them back. Pages the reader could not read cleanly (a record
// running out of its page, a record too short) are never rewritten: a change that would
// touch one is refused, so nothing of a damaged base is lost.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quarn-sim/page_format.h"

namespace quarn {

enum class Table { kUser, kMessage, kFile, kSubject, kLibrary, kMail, kCall };
constexpr Table kAllTables[] = {Table::kUser,    Table::kMessage, Table::kFile, Table::kSubject,
                                Table::kLibrary, Table::kMail,    Table::kCall};

struct TableInfo {
  const char* file_name;  // "user.qrd"
  const char* name;       // "user"
  PageRule rule;
  size_t min_record;
};
const TableInfo& InfoOf(Table table);

// Host path of a file in the data directory, its name found without regard to case.
std::string DataFilePath(const std::string& dir, std::string_view name);

// Reads a whole file; false with a message naming it.
bool ReadDataFile(const std::string& path, std::string* bytes, std::string* error);

class BaseFile {
 public:
  enum class Result { kDone, kNotFound, kDamaged, kWriteFailed };

  explicit BaseFile(Table table) : table_(table) {}

  // Reads the whole file. False with a message when it cannot be read; a damaged base
  // loads (what its reader reads of it) and fault() says what ended the reading.
  bool Load(const std::string& dir, std::string* error);

  Table table() const { return table_; }
  const std::string& path() const { return path_; }
  const std::vector<Page>& pages() const { return pages_; }
  const std::string& fault() const { return fault_; }
  size_t count() const { return count_; }

  // The body of the record with this id, or nullptr.
  const std::string* Find(uint32_t id) const;

  // Removes the record with this id.
  Result Remove(uint32_t id, std::string* error);
  // Lets `edit` change the record's body in place (same length); `edit` returns false to
  // refuse, and nothing is written then (kNotFound is not returned for that: kDone with
  // *refused set).
  Result Edit(uint32_t id, const std::function<bool(std::string& body)>& edit, bool* refused,
              std::string* error);
  // Removes every record for which `match` holds. Records in damaged pages stay and are
  // counted in *left.
  Result RemoveIf(const std::function<bool(std::string_view body)>& match, size_t* removed,
                  size_t* left, std::string* error);

 private:
  // Writes the changed pages (index -> new records) and commits them to memory. Pages of
  // the user base that end up empty are cut out of the file.
  Result Commit(std::unordered_map<size_t, std::vector<std::string>>& changes,
                std::string* error);
  bool WriteInPlace(const std::unordered_map<size_t, std::vector<std::string>>& changes,
                    std::string* error);
  bool CutPages(const std::unordered_map<size_t, std::vector<std::string>>& changes,
                const std::vector<size_t>& empty, std::string* error);
  void Reindex();
  bool Locate(uint32_t id, size_t* page, size_t* record) const;

  Table table_;
  std::string path_;
  std::vector<Page> pages_;
  std::string fault_;
  size_t count_ = 0;
  std::unordered_map<uint32_t, uint32_t> index_;  // id -> index into pages_
};

}  // namespace quarn
