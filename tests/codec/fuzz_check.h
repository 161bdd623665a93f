#pragma once
// One fuzz case: the bytes expanded as a (probably damaged) .qrz, and compressed and
// expanded back, both against the reference coder. Shared by the libFuzzer target, the
// seeded random test and the corpus replay.
#include <cstdint>
#include <span>
#include <string>

namespace morvek::test {

// The stored length of a fuzzed stream is capped at this, to keep a case short (and
// still pass the end of the decoder's first output block).
constexpr std::uint32_t kFuzzMaxLength = 70000;

// Empty when all is well, else what went wrong.
std::string CheckQrzInput(std::span<const std::uint8_t> data);

}  // namespace morvek::test
