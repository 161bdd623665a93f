#pragma once
// A plain, slow coder that follows the format's steps one by one (one bit at a time, linear
// scans, byte-wise comparisons), to hold the fast codec to the same bit stream.
#include <cstdint>
#include <vector>

namespace morvek::test {

std::vector<std::uint8_t> ReferenceCompress(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> ReferenceExpand(const std::vector<std::uint8_t>& qrz);

}  // namespace morvek::test
