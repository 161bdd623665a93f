#pragma once
// The quick step of a backup: the database file, opened in shared mode so that a running
// server may keep using it, copied into the temporary copy that the slow compression
// then works on.
#include <cstdint>
#include <string>
#include <string_view>

#include "morvek/host/host.h"

namespace morvek {

enum class CopyResult {
  kCopied,
  kSourceUnreadable,  // the source could not be opened or a read failed
  kTempUnwritable,    // the temporary copy could not be created or written
  kTempTaken,         // something not a file (a link) stands at the temporary copy's name
};

// The source as the copy read it.
struct SourceFacts {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // modification time, seconds since 1970
  std::string sha256;
};

// Opens source (a host path, taken as it is: deny none) and creates temp anew
// (platform::CreateFresh: never through a link), shows "reading %s..." with name, and copies in pieces of 1,024 bytes, letting waiting messages through after each
// piece read and before writing it. Nothing is written unless both files opened. With
// facts, the bytes copied are counted and hashed on the way. An empty temp reads and
// hashes only; shown false leaves the status line as it is.
CopyResult CopyToTemp(Host& host, std::string_view source, std::string_view temp,
                      std::string_view name, SourceFacts* facts = nullptr, bool shown = true);

}  // namespace morvek
