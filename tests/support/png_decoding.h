#pragma once
// A PNG read back with libpng's own reader, for the tests of the pictures we write.
#include <cstdint>
#include <vector>

namespace zel {

// The pixels as R, G, B bytes, row by row; the test fails when the bytes are no 640×480 PNG.
std::vector<std::uint8_t> decodeRgb(const std::vector<std::uint8_t>& png);

}  // namespace zel
