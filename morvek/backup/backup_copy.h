#pragma once
// The quick step of a backup: the database file, opened in shared mode so that a running
// server may keep using it, copied into the temporary copy that the slow compression
// then works on.
#include <string_view>

#include "morvek/host/host.h"

namespace morvek {

enum class CopyResult {
  Copied,
  SourceUnreadable,  // the source could not be opened or a read failed
  TempUnwritable,    // the temporary copy could not be created or written
};

// Opens source (deny none) and creates or truncates temp, shows "reading %s..." with
// name, and copies in pieces of 1,024 bytes, letting waiting messages through after each
// piece read and before writing it. Nothing is written unless both files opened.
CopyResult CopyToTemp(Host& host, std::string_view source, std::string_view temp,
                      std::string_view name);

}  // namespace morvek
