/*
 * Builds the server's index files from loaded bases and writes them beside those bases. Each
 * builder turns records into pairs, sorts them and returns the complete file image, an eight-byte
 * header of magic and entry count followed by fixed-size entries. WriteIndexFiles makes all the
 * images first and then replaces the files one by one.
 */
#include "quarn-sim/index_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/atomic_file.h"
#include "quarn-sim/le.h"
#include "quarn-sim/records.h"

namespace quarn {
namespace {

// Sorts by key, then by value, and writes both as 32-bit little-endian numbers. Pairs (9,1) and
// (4,2) give 24 bytes: the magic, the count 2, then 4, 2, 9, 1.
std::string PairIndex(const char* magic, std::vector<std::pair<uint32_t, uint32_t>> pairs) {
  std::sort(pairs.begin(), pairs.end());
  std::string out(8 + pairs.size() * 8, '\0');
  out.replace(0, 4, magic, 4);
  Put32(out, 4, static_cast<uint32_t>(pairs.size()));
  size_t at = 8;
  for (const auto& [key, value] : pairs) {
    Put32(out, at, key);
    Put32(out, at + 4, value);
    at += 8;
  }
  return out;
}

std::string IdIndex(const BaseFile& base) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const Page& page : base.pages()) {
    for (const std::string& body : page.records) pairs.emplace_back(RecordId(body), page.number);
  }
  return PairIndex("QRX1", std::move(pairs));
}

// A subject appears once for each of its messages: messages 12 and 5 in subject 3 become (3,5) and
// (3,12), side by side. Bodies too short to hold the fields are left out.
std::string SubjectIndex(const BaseFile& messages) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (const Page& page : messages.pages()) {
    for (const std::string& body : page.records) {
      if (body.size() >= message::kMinSize) {
        pairs.emplace_back(Get32(body, message::kSubject), RecordId(body));
      }
    }
  }
  return PairIndex("QR21", std::move(pairs));
}

std::string HandleIndex(const BaseFile& users) {
  std::vector<std::pair<std::string, uint32_t>> handles;
  for (const Page& page : users.pages()) {
    for (const std::string& body : page.records) {
      if (body.size() < user::kMinSize) continue;
      std::string key = GetText(body, user::kHandle, user::kHandleWidth);
      // Upper-cased before the sort, since otherwise "bob" would come after "ZED".
      for (char& c : key) c = platform::AsciiUpper(c);
      handles.emplace_back(std::move(key), RecordId(body));
    }
  }
  std::sort(handles.begin(), handles.end());
  std::string out(8, '\0');
  out.replace(0, 4, "QRA1", 4);
  Put32(out, 4, static_cast<uint32_t>(handles.size()));
  for (const auto& [handle, id] : handles) {
    // Fixed-width entries, so entry n starts at 8 + n * (kHandleWidth + 4).
    std::string entry(user::kHandleWidth + 4, '\0');
    PutText(entry, 0, user::kHandleWidth, handle);
    Put32(entry, user::kHandleWidth, id);
    out += entry;
  }
  return out;
}

}  // namespace

bool WriteIndexFiles(const BbsData& data, std::string* error) {
  const std::pair<const char*, std::string> files[] = {
      {"user.qrx", IdIndex(data.base(Table::kUser))},
      {"message.qrx", IdIndex(data.base(Table::kMessage))},
      {"file.qrx", IdIndex(data.base(Table::kFile))},
      {"message.qr2", SubjectIndex(data.base(Table::kMessage))},
      {"user.qra", HandleIndex(data.base(Table::kUser))},
  };
  for (const auto& [name, bytes] : files) {
    std::string path = DataFilePath(data.dir(), name);
    if (!platform::ReplaceWholeFile(path, bytes)) {
      *error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace quarn
