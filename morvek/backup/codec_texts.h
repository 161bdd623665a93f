#pragma once
// The codec's user texts, wsprintf-style as they appear in the status line and its box.
#include <cstdint>
#include <string>
#include <string_view>

namespace morvek {

// The total printed after "of" in the progress texts, whatever the number of files.
constexpr int kCodecFileTotal = 36;

inline constexpr const char* kCompressingText = "Compressing %s - %ld%%\r(%i of %i files)";
inline constexpr const char* kCompressedText = "Compressed %s - 100%%";
inline constexpr const char* kDecompressingText = "Decompressing %s - %ld%%\r(%i of %i)";
inline constexpr const char* kDecompressedText = "Decompressed %s - 100%%";
inline constexpr const char* kCodecFailCaption = "Failure";
inline constexpr const char* kCantWriteText = "Can't write.";
inline constexpr const char* kCantReadText = "Can't read";

// done of total as a truncated percentage (total > 0).
long CodecPercent(std::uint32_t done, std::uint32_t total);
// One of the two progress texts (kCompressingText, kDecompressingText) filled in.
std::string CodecProgressText(const char* format, std::string_view name, long percent,
                              int file_number);
// One of the two end texts (kCompressedText, kDecompressedText) filled in.
std::string CodecEndText(const char* format, std::string_view name);

}  // namespace morvek
