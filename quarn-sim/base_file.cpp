#include "quarn-sim/base_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/atomic_file.h"
#include "platform/dos_path.h"
#include "platform/path_join.h"
#include "platform/share.h"
#include "quarn-sim/records.h"

namespace quarn {

// Rows are picked by the enumerator's value, so their order must follow Table.
const TableInfo& InfoOf(Table table) {
  static const TableInfo kInfo[] = {
      {"user.qrd", "user", PageRule::kUser, user::kMinSize},
      {"message.qrd", "message", PageRule::kBase, message::kMinSize},
      {"file.qrd", "file", PageRule::kBase, file::kMinSize},
      {"subject.qrd", "subject", PageRule::kBase, subject::kMinSize},
      {"library.qrd", "library", PageRule::kBase, library::kMinSize},
      {"mail.qrd", "mail", PageRule::kBase, mail::kMinSize},
      {"calllog.qrd", "call log", PageRule::kBase, call::kMinSize},
  };
  return kInfo[static_cast<size_t>(table)];
}

std::string DataFilePath(const std::string& dir, std::string_view name) {
  std::string host = platform::HostPath(platform::JoinPath(dir, name));
  if (!host.empty()) return host;
  return dir + "/" + std::string(name);
}

bool ReadDataFile(const std::string& path, std::string* bytes, std::string* error) {
  int err = platform::ReadWholeFile(path, bytes);
  if (err == 0) return true;
  *error = "cannot read " + path + ": " + std::strerror(err);
  return false;
}

// A fault found by the scan does not fail the load: it is kept in fault_ beside the pages that
// were read. Only an unreadable file returns false, and then the old pages and index remain.
bool BaseFile::Load(const std::string& dir, std::string* error) {
  path_ = DataFilePath(dir, InfoOf(table_).file_name);
  std::string image;
  if (!ReadDataFile(path_, &image, error)) return false;
  ScanResult scan = ScanBase(image, InfoOf(table_).rule, InfoOf(table_).min_record);
  pages_ = std::move(scan.pages);
  fault_ = std::move(scan.fault);
  Reindex();
  return true;
}

// Repeated ids count too, so count_ can exceed the size of index_: ids 5, 5 and 7 give a count of
// 3 and two entries.
void BaseFile::Reindex() {
  index_.clear();
  count_ = 0;
  for (size_t p = 0; p < pages_.size(); ++p) {
    for (const std::string& body : pages_[p].records) {
      index_.emplace(RecordId(body), static_cast<uint32_t>(p));  // the first of an id wins
      ++count_;
    }
  }
}

// The index knows only the page and the position is searched for, so a removal within a page needs
// no index update for its neighbours.
bool BaseFile::Locate(uint32_t id, size_t* page, size_t* record) const {
  auto it = index_.find(id);
  if (it == index_.end()) return false;
  const std::vector<std::string>& records = pages_[it->second].records;
  for (size_t r = 0; r < records.size(); ++r) {
    if (RecordId(records[r]) == id) {
      *page = it->second;
      *record = r;
      return true;
    }
  }
  return false;
}

// The pointer goes into pages_, so it holds only until the next Load or successful change.
const std::string* BaseFile::Find(uint32_t id) const {
  size_t page = 0, record = 0;
  if (!Locate(id, &page, &record)) return nullptr;
  return &pages_[page].records[record];
}

BaseFile::Result BaseFile::Remove(uint32_t id, std::string* error) {
  size_t page = 0, record = 0;
  if (!Locate(id, &page, &record)) return Result::kNotFound;
  // A change rebuilds the page from its parsed records and end word, so whatever else a damaged
  // page holds would be lost.
  if (!pages_[page].sound) {
    *error = "page " + std::to_string(pages_[page].number) + " of " + path_ + " is damaged";
    return Result::kDamaged;
  }
  std::unordered_map<size_t, std::vector<std::string>> changes;
  std::vector<std::string>& records = changes[page] = pages_[page].records;
  records.erase(records.begin() + static_cast<std::ptrdiff_t>(record));
  return Commit(changes, error);
}

BaseFile::Result BaseFile::Edit(uint32_t id, const std::function<bool(std::string&)>& edit,
                                bool* refused, std::string* error) {
  *refused = false;
  size_t page = 0, record = 0;
  if (!Locate(id, &page, &record)) return Result::kNotFound;
  if (!pages_[page].sound) {
    *error = "page " + std::to_string(pages_[page].number) + " of " + path_ + " is damaged";
    return Result::kDamaged;
  }
  std::string body = pages_[page].records[record];
  size_t size = body.size();
  // A refusal returns kDone with refused set, as nothing was written, so callers must test both.
  // The edit must also leave the id alone, since Commit adds no ids to the index when it writes in
  // place.
  if (!edit(body) || body.size() != size) {
    *refused = true;
    return Result::kDone;
  }
  std::unordered_map<size_t, std::vector<std::string>> changes;
  changes[page] = pages_[page].records;
  changes[page][record] = std::move(body);
  return Commit(changes, error);
}

// match runs twice over a sound page with hits, so it must answer the same both times. With 3 hits
// on sound pages and 2 on a damaged one, removed becomes 3 and left 2; if the write fails, removed
// stays 0.
BaseFile::Result BaseFile::RemoveIf(const std::function<bool(std::string_view)>& match,
                                    size_t* removed, size_t* left, std::string* error) {
  *removed = 0;
  *left = 0;
  std::unordered_map<size_t, std::vector<std::string>> changes;
  size_t count = 0;
  for (size_t p = 0; p < pages_.size(); ++p) {
    const std::vector<std::string>& records = pages_[p].records;
    size_t hits = static_cast<size_t>(std::count_if(records.begin(), records.end(), match));
    if (hits == 0) continue;
    if (!pages_[p].sound) {
      *left += hits;
      continue;
    }
    std::vector<std::string>& kept = changes[p];
    for (const std::string& body : records) {
      if (!match(body)) kept.push_back(body);
    }
    count += hits;
  }
  if (changes.empty()) return Result::kDone;
  Result result = Commit(changes, error);
  if (result == Result::kDone) *removed = count;
  return result;
}

BaseFile::Result BaseFile::Commit(std::unordered_map<size_t, std::vector<std::string>>& changes,
                                  std::string* error) {
  std::vector<size_t> empty;
  if (InfoOf(table_).rule == PageRule::kUser) {
    // A length word of 0 at the start of a page ends the user base: an emptied page
    // must leave the file, not stay behind as a hole.
    for (const auto& [page, records] : changes) {
      if (records.empty()) empty.push_back(page);
    }
    // The map has no order, but CutPages copies forward and the erase below runs backward, so both
    // need ascending indices.
    std::sort(empty.begin(), empty.end());
  }
  bool written = empty.empty() ? WriteInPlace(changes, error) : CutPages(changes, empty, error);
  if (!written) return Result::kWriteFailed;
  if (!empty.empty()) {
    // Pages moved: every index entry behind the first cut is off.
    for (auto& [page, records] : changes) pages_[page].records = std::move(records);
    // From the back, so that the indices still to be erased stay right: with 1 and 3 emptied,
    // erasing 1 first would shift 3 to 2.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it) {
      pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    for (size_t p = 0; p < pages_.size(); ++p) pages_[p].number = static_cast<uint32_t>(p + 1);
    Reindex();
    return Result::kDone;
  }
  // Pages stayed where they were: only the ids that left a page leave the index.
  for (auto& [page, records] : changes) {
    std::unordered_set<uint32_t> kept;
    for (const std::string& body : records) kept.insert(RecordId(body));
    count_ -= pages_[page].records.size() - records.size();
    for (const std::string& body : pages_[page].records) {
      uint32_t id = RecordId(body);
      if (kept.count(id) != 0) continue;
      auto it = index_.find(id);
      // An entry that points to another page belongs to a copy of the id there and stays.
      if (it != index_.end() && it->second == page) index_.erase(it);
    }
    pages_[page].records = std::move(records);
  }
  return Result::kDone;
}

namespace {

// Opens the base for writing as any writer must: refused while another program holds
// it deny-write.
int OpenForWrite(const std::string& path, std::string* error) {
  int fd = platform::OpenShared(path, platform::Access::kReadWrite, platform::Share::kDenyNone);
  if (fd < 0) {
    *error = errno == EACCES ? path + " is held against writing by another program"
                             : "cannot open " + path + " for writing: " + std::strerror(errno);
  }
  return fd;
}

}  // namespace

bool BaseFile::WriteInPlace(const std::unordered_map<size_t, std::vector<std::string>>& changes,
                            std::string* error) {
  // Every page is packed before the file is opened, so one that does not fit leaves the file
  // untouched.
  std::vector<std::pair<uint32_t, std::string>> images;
  for (const auto& [page, records] : changes) {
    std::string image;
    if (!PackPage(InfoOf(table_).rule, records, pages_[page].end_word, &image)) {
      *error = "the records of page " + std::to_string(pages_[page].number) + " no longer fit";
      return false;
    }
    images.emplace_back(pages_[page].number, std::move(image));
  }
  int fd = OpenForWrite(path_, error);
  if (fd < 0) return false;
  for (const auto& [number, image] : images) {
    off_t offset = static_cast<off_t>(number) * static_cast<off_t>(kPageSize);
    if (pwrite(fd, image.data(), image.size(), offset) != static_cast<ssize_t>(image.size())) {
      *error = "cannot write " + path_ + ": " + std::strerror(errno);
      platform::CloseFile(fd);
      return false;
    }
  }
  platform::CloseFile(fd);
  return true;
}

bool BaseFile::CutPages(const std::unordered_map<size_t, std::vector<std::string>>& changes,
                        const std::vector<size_t>& empty, std::string* error) {
  // Opened only to meet the share probe, and closed at once because the replacement below goes by
  // path.
  int fd = OpenForWrite(path_, error);
  if (fd < 0) return false;
  platform::CloseFile(fd);
  std::string image;
  if (!ReadDataFile(path_, &image, error)) return false;
  for (const auto& [page, records] : changes) {
    if (records.empty()) continue;
    std::string packed;
    size_t start = static_cast<size_t>(pages_[page].number) * kPageSize;
    if (!PackPage(InfoOf(table_).rule, records, pages_[page].end_word, &packed)) {
      *error = "the records of page " + std::to_string(pages_[page].number) + " no longer fit";
      return false;
    }
    // A last page that is short in the file is first filled up with zeros, so that replace swaps
    // exactly one page.
    if (image.size() < start + kPageSize) image.resize(start + kPageSize, '\0');
    image.replace(start, kPageSize, packed);
  }
  // The emptied pages are cut out; every byte behind them (pages the reader never
  // reached included) moves up with the rest.
  std::string out;
  out.reserve(image.size());
  size_t next = 0;
  // next is the first byte not yet copied. With pages 0 to 4 in the file and number 2 cut, the
  // loop copies 0 and 1 and sets next to page 3; the append after it takes 3 and 4.
  for (size_t p : empty) {
    size_t start = static_cast<size_t>(pages_[p].number) * kPageSize;
    out.append(image, next, start - next);
    // Capped because a short last page would put next past the end, where append throws.
    next = std::min(image.size(), start + kPageSize);
  }
  out.append(image, next, std::string::npos);
  if (!platform::ReplaceWholeFile(path_, out)) {
    *error = "cannot replace " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace quarn
