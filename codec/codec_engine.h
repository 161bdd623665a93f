#pragma once
// The coding loops of the file, stream and memory forms in codec.h, on a source and a
// sink.
#include <cstdint>

#include "codec/codec.h"
#include "codec/codec_io.h"

namespace morvek::qrz {

// Writes the .qrz of the size bytes that source holds. Returns Done, ReadFailed (an error,
// or the source ended before size bytes) or WriteFailed. threads above 1 finds the
// matches of inputs from kThreadedMinimum bytes on with EncodeThreaded, which writes the
// same stream; 1 is the serial coder, the reference.
CodecResult Encode(Source& source, std::uint32_t size, Sink& sink, CodecObserver* observer,
                   int threads = 1);

// Expands the .qrz in source into sink: exactly the stored length, capped at max_length.
// Returns Done, ReadFailed (a stream error; *header_failed tells whether it hit the
// 4-byte header), Truncated (the header is short, or the code stream ends before the
// length is reached: the sink then holds only whole blocks decoded before the end) or
// WriteFailed.
CodecResult Decode(Source& source, Sink& sink, CodecObserver* observer,
                   std::uint32_t max_length = 0xFFFFFFFFu, bool* header_failed = nullptr);

}  // namespace morvek::qrz
