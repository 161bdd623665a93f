#pragma once
// The check of one .qrz against its source: the file read once, its own size and SHA-256
// taken on the way, and its expansion streamed into a hash (nothing of it is kept), so
// that its length and SHA-256 can be held against those of the source. Self-contained
// per file: any thread may check one file while others check theirs.
#include <cstdint>
#include <string>

namespace morvek {

struct QrzFacts {
  std::uint64_t size = 0;           // of the .qrz file
  std::string sha256;               // of the .qrz file
  std::uint32_t stored_length = 0;  // the length its header states
  std::uint64_t expanded = 0;       // bytes the expansion produced (at most the cap)
  std::string expansion_sha256;
};

enum class QrzCheck {
  kSound,
  kUnreadable,    // cannot be opened or read
  kWrongLength,   // it states or expands to another length than the source's
  kWrongContent,  // its expansion differs from the source
};

// Reads the .qrz at host_path once, expanding at most length_cap bytes (a stream that
// ends early expands to fewer bytes than it states). False when it cannot be opened or
// read; facts then holds what was learnt.
bool ExamineQrz(const std::string& host_path, std::uint32_t length_cap, QrzFacts* facts);

// ExamineQrz held against the source's size and SHA-256 (an empty hash: the length only).
QrzCheck VerifyQrz(const std::string& host_path, std::uint64_t source_size,
                   const std::string& source_sha256, QrzFacts* facts);

// "unreadable", "expands to another length than its source", ...
const char* QrzCheckText(QrzCheck check);

}  // namespace morvek
