#pragma once
// The old platform's file-expansion copy (LZOpenFile, LZCopy, LZClose in one call): a
// source in the SZDD compressed format (magic "SZDD") is written expanded, any other
// file byte for byte. The expansion itself is libmspack's SZDD decompressor.
#include <string_view>

namespace platform {

enum class LzCopyResult {
  kExpanded,       // a valid SZDD source, written expanded
  kCopied,         // not an SZDD file: copied byte for byte
  kDamagedCopied,  // an SZDD file that does not expand to its stated length: copied as it is
  kFailed,         // the source could not be read or the target not written
};

// Copies source to target (DOS or host paths); an existing target is replaced. The new
// contents are written beside the target under a hidden temporary name and renamed over
// it only when complete, so a failed or interrupted copy leaves the old target whole.
// The target gets the source's permission bits.
LzCopyResult LZCopyFile(std::string_view source, std::string_view target);

}  // namespace platform
