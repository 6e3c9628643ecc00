#pragma once

#include "tools/direct2d/types.h"
#include "tools/direct2d/wic.h"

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

// The same on a picture of the tool library inside `rect` (in pixels, truncated to whole
// ones, right and bottom inclusive): on success the picture is replaced by a new one of
// its size, 0 outside the rectangle; on failure (an empty picture, a rectangle missing
// it, no memory) it is left as it was and the result is false.
bool HolePlug(tools::direct2d::wic& image, const tools::direct2d::rectf& rect, int min, int max,
              bool reverse, std::pmr::memory_resource* memory = std::pmr::get_default_resource());

}  // namespace zel::fzmodule::measure
