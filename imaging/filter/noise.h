#pragma once

namespace zel::imaging::filter {

// Paints opaque red test pixels into a 32-bit picture of at least 9 x 9: the pixel at (8, 8),
// then `count` pixels at random positions (x drawn first). Uses a generator of its own, seeded
// with the time, and leaves the process-wide rand() sequence alone. Smaller pictures, or rows
// longer than the stride, are left alone.
void noise_cpp(unsigned char* bits, int width, int height, int stride, int count);

}  // namespace zel::imaging::filter
