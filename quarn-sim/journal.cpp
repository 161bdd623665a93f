/*
 * Appends tab-separated lines to a journal file, escaping texts so that a tab or line break inside
 * one cannot split a line. Each line is assembled in full, then written and flushed.
 */
#include "quarn-sim/journal.h"

#include <cerrno>
#include <cstring>

namespace quarn {

Journal::~Journal() {
  if (file_ != nullptr) std::fclose(file_);
}

bool Journal::Open(const std::string& path, std::string* error) {
  // Append mode keeps the lines of earlier runs.
  file_ = std::fopen(path.c_str(), "ae");
  if (file_ == nullptr) {
    *error = "cannot open the journal " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::string JournalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Made unsigned first: where char is signed, bytes from 0x80 up would be negative.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      // Four characters and the closing zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

void Journal::Write(std::string_view kind, std::string_view text, std::string_view answer,
                    std::string_view note) {
  if (file_ == nullptr) return;
  std::string line(kind);
  line += '\t';
  line += JournalText(text);
  line += '\t';
  line += JournalText(answer);
  if (!note.empty()) {
    line += '\t';
    line += JournalText(note);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace quarn
