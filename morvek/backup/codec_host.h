#pragma once
// The codec's file forms as the backups and the restore use them: the progress texts in
// the status line, messages let through while compressing, and the "Failure" box for a
// write failure or an unreadable header.
#include <cstdint>
#include <string_view>

#include "codec/codec.h"
#include "morvek/host/host.h"

namespace morvek {

// Compresses the file at source_path into target_path (created or truncated). The caller
// picks target_path, so a backup can be written under a temporary name and renamed once
// this returns Done. display_name and file_number (from 1) go into the progress text
// "Compressing %s - %ld%%\r(%i of %i files)"; "Compressed %s - 100%%" ends a non-empty
// file. A write failure calls CodecFail with "Can't write." and returns Failed.
CodecResult CompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                         std::string_view display_name, int file_number, int threads = 1);

// The texts a compression of a file of size bytes ends with ("Compressing %s - 100%%..."
// and "Compressed %s - 100%%"; none for an empty file), for a backup kept as it was.
void ShowCompressionEnd(Host& host, std::string_view display_name, int file_number,
                        std::uint64_t size);

// Expands the .qrz at source_path into target_path (created or truncated), writing exactly
// the stored number of bytes, with "Decompressing %s - %ld%%\r(%i of %i)" and
// "Decompressed %s - 100%%". Dispatches no messages. A stream that ends before the
// stored length returns Truncated (the target then holds a part; the caller removes
// it). A read error in the header calls CodecFail with "Can't read", a write failure
// with "Can't write."; both return Failed, with the box's text in *failure when given.
CodecResult DecompressFile(Host& host, std::string_view source_path, std::string_view target_path,
                           std::string_view display_name, int file_number,
                           const char** failure = nullptr);

// Shows message in a box titled "Failure" with an OK button and returns Failed: the
// caller stops its work; its outcome ends the program with ExitStatus::kFailure.
// The output file is left as far as it was written.
CodecResult CodecFail(Host& host, std::string_view message);

}  // namespace morvek
