#pragma once

namespace zel::imaging::enclosed {

// The region mask of a width x height picture (32-bit blue, green, red, alpha, rows `stride`
// bytes apart) for the colour band of `tolerance` around pixel (x, y): 2 * width x 2 * height
// bytes, rows of 2 * width bytes, every picture pixel a 2 x 2 block of 255 (pure white, or inside
// the band and not near black) or 0. A seed outside the picture leaves the mask untouched.
// Called on any thread; no state.
void binary(unsigned char* mask, unsigned char* bits, int width, int height, int stride, unsigned char tolerance,
            int x, int y);

}  // namespace zel::imaging::enclosed
