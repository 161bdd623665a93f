#pragma once
// The journal: one line per EXECUTE or REQUEST received, with its answer, in the order
// received, written (and flushed) before the answer goes out. A line is tab-separated:
//   EXECUTE <command> <answer> [<note>]
//   REQUEST <item> <answer> [<note>]
// where <answer> is "ACK +", "ACK -", "DATA <value>" or "NONE" (nothing sent). Bytes
// below 0x20, 0x7F and above are written as \xNN.
#include <cstdio>
#include <string>
#include <string_view>

namespace quarn {

class Journal {
 public:
  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Opens the file for appending; false with a message. Without Open, Write does nothing.
  bool Open(const std::string& path, std::string* error);
  void Write(std::string_view kind, std::string_view text, std::string_view answer,
             std::string_view note);

 private:
  FILE* file_ = nullptr;
};

// The journal's escaping of a text.
std::string JournalText(std::string_view text);

}  // namespace quarn
