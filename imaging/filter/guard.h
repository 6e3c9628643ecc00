#pragma once

#include <cstdint>

namespace zel::imaging::filter::detail {

// The kernels trust their caller for the buffers' extent, but refuse what cannot describe a
// picture at all: no pixels, a size of 0 or less, or rows longer than the stride.
inline bool ValidPicture(const void* a, const void* b, int width, int height, int stride)
{
    return a && b && width > 0 && height > 0 && static_cast<int64_t>(stride) >= static_cast<int64_t>(width) * 4;
}

}  // namespace zel::imaging::filter::detail
