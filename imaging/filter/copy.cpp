/*
 * Copies a pixel block between two buffers, but only after its rectangle is found to fit both, so
 * a refused call writes nothing.
 */
#include "imaging/filter/copy.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zel::imaging::filter {
namespace {

bool Inside(int bufferWidth, int bufferHeight, int bufferStride, int x, int y, int width, int height)
{
    // Summed in 64 bits: x = 2147483647 with width 1 would overflow int. The stride test also
    // rules out negative strides, as bufferWidth is at least 1 here.
    return x >= 0 && y >= 0 && static_cast<int64_t>(x) + width <= bufferWidth &&
           static_cast<int64_t>(y) + height <= bufferHeight &&
           static_cast<int64_t>(bufferStride) >= static_cast<int64_t>(bufferWidth) * 4;
}

}  // namespace

void copy(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
          int srcHeight, int srcStride, int dstX, int dstY, int srcX, int srcY, int width, int height)
{
    if (width <= 0 || height <= 0 || !dst || !src) {
        return;
    }
    const bool inside = Inside(dstWidth, dstHeight, dstStride, dstX, dstY, width, height) &&
                        Inside(srcWidth, srcHeight, srcStride, srcX, srcY, width, height);
    assert(inside && "copy: the block must lie inside both buffers");
    if (!inside) {
        return;
    }
    for (int r = 0; r < height; ++r) {
        // Offsets count 4 bytes a pixel: dstX 3, dstY 2 and stride 64 start at byte 140. memcpy
        // requires that the two rows do not overlap.
        std::memcpy(dst + static_cast<ptrdiff_t>(dstY + r) * dstStride + static_cast<ptrdiff_t>(dstX) * 4,
                    src + static_cast<ptrdiff_t>(srcY + r) * srcStride + static_cast<ptrdiff_t>(srcX) * 4,
                    static_cast<size_t>(width) * 4);
    }
}

}  // namespace zel::imaging::filter
