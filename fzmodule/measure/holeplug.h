#pragma once

#include <memory_resource>

namespace zel::fzmodule::measure {

// The hole-plug binarisation of a whole 32-bit picture (blue, green, red, alpha; row y at
// y * stride bytes), in place: pixels whose grey value lies inside min..max (outside it
// when `reverse`) and every area of the other pixels that does not reach the picture's
// border become white (255, 255, 255, 255); all others become (1, 1, 1, 255).
// The caller owns the pixels. When the work picture cannot be made the pixels are left
// as they were and the result is false.
bool HolePlug(unsigned char* bits, int width, int height, int stride, int min, int max,
              bool reverse, std::pmr::memory_resource* memory = std::pmr::get_default_resource());

}  // namespace zel::fzmodule::measure
