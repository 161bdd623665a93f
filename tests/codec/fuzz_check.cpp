#include "fuzz_check.h"

#include <algorithm>
#include <vector>

#include "codec/codec.h"
#include "codec/codec_io.h"
#include "codec/codec_threads.h"
#include "reference_codec.h"

namespace morvek::test {

std::string CheckQrzInput(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> input(data.begin(), data.end());
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < 4 && i < input.size(); ++i) stored |= std::uint32_t{input[i]} << (8 * i);
  std::uint32_t want = std::min(stored, kFuzzMaxLength);

  CodecResult result = CodecResult::kFailed;
  std::vector<std::uint8_t> expanded = ExpandBytes(input, kFuzzMaxLength, &result);
  if (result != CodecResult::kDone && result != CodecResult::kTruncated)
    return "expanding failed for another reason than a cut stream";
  if (result == CodecResult::kDone && expanded.size() != want)
    return "expanded size differs from the stored length";
  if (result == CodecResult::kTruncated && expanded.size() >= want && want > 0)
    return "a cut stream gave the whole stored length";
  std::vector<std::uint8_t> capped = input;
  if (stored > kFuzzMaxLength) {  // the same stream with the capped length in its header
    if (capped.size() < 4) capped.resize(4);
    for (int i = 0; i < 4; ++i) capped[i] = static_cast<std::uint8_t>(kFuzzMaxLength >> (8 * i));
  }
  // The reference reads on with 0 bits: what the decoder gave is the start of it.
  std::vector<std::uint8_t> reference = ReferenceExpand(capped);
  if (expanded.size() > reference.size() ||
      !std::equal(expanded.begin(), expanded.end(), reference.begin()))
    return "expanded bytes differ from the reference";

  std::vector<std::uint8_t> coded = CompressBytes(input);
  if (coded != ReferenceCompress(input)) return "compressed stream differs from the reference";
  if (ExpandBytes(coded) != input) return "round trip lost bytes";
  // The match finding on several threads, in blocks small enough that a short input
  // crosses several: the serial stream, bit for bit.
  for (auto [threads, block] : {std::pair{2, 97u}, std::pair{3, 1024u}}) {
    std::vector<std::uint8_t> threaded;
    qrz::MemorySource source(input);
    qrz::MemorySink sink(threaded);
    if (qrz::EncodeThreaded(source, static_cast<std::uint32_t>(input.size()), sink, nullptr,
                            threads, block) != CodecResult::kDone ||
        threaded != coded)
      return "the threaded stream differs from the serial one";
  }
  return {};
}

}  // namespace morvek::test
