#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::imaging::filter {

// The pixels that a binarisation by brightness turns black, as bits: bit x % 64 of word
// y * words + x / 64 is set for the pixel (x, y) whose brightness, trunc((0.586611 G +
// 0.114478 B) + 0.298912 R) summed in that order in single precision, lies outside low .. high
// (both inclusive), or inside them with reverse; every other bit of the rows' words is
// cleared. Pixels are 32-bit blue, green, red, alpha, rows `stride` bytes apart; words * 64 must
// cover the width. Called on any thread; no state.
void black_bits(uint64_t* bits, size_t words, const unsigned char* pixels, ptrdiff_t stride, int width, int height,
                int low, int high, bool reverse);

}  // namespace zel::imaging::filter
