#pragma once

#include <cstddef>
#include <cstdint>

namespace zel::imaging::filter::detail {

// The kernels trust their caller for the buffers' extent, but refuse what cannot describe a
// picture at all: no pixels, a size of 0 or less, or rows longer than the stride.
inline bool ValidPicture(const void* a, const void* b, int width, int height, int stride)
{
    return a && b && width > 0 && height > 0 && static_cast<int64_t>(stride) >= static_cast<int64_t>(width) * 4;
}

// The loop of a pixel-by-pixel conversion: f(dst pixel, src pixel) for every pixel, both
// pictures with the one stride; nothing for what ValidPicture refuses. A template, so that
// the conversion is inlined into the loop.
template <class F>
inline void ForEachPixel(unsigned char* dst, unsigned char* src, int width, int height, int stride, F&& f)
{
    if (!ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t o = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            f(dst + o, src + o);
        }
    }
}

}  // namespace zel::imaging::filter::detail
