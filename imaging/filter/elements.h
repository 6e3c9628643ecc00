#pragma once

#include <cstddef>

#include "imaging/base.h"
#include "imaging/dib.h"
#include "imaging/filter/guard.h"

namespace zel::imaging::filter {

// A picture held as one 4-byte element per pixel in plane 0, rows `Stride()` bytes apart (the
// width rounded up to a multiple of 16, times 4), converted from and back to 32-bit pixels by
// a pair of row kernels. Owns its planes; not thread-safe.
class element_picture : public _base<float> {
protected:
    // A kernel that converts whole rows of pixels into elements or back.
    using convert = void (*)(unsigned char* dst, unsigned char* src, int width, int height, int stride);

    // Replaces the planes by src converted with `to`; empty when src is no picture.
    void _Load(const dib& src, convert to)
    {
        Release();
        const int w = src.Width();
        const int h = src.Height();
        if (!detail::ValidPicture(src.Bits(), src.Bits(), w, h, src.Stride())) {
            return;
        }
        _Allocate(w, h, (w + 15) / 16 * 16 * 4, 3);
        for (int y = 0; y < h; ++y) {
            to(buffer.As<unsigned char>() + static_cast<size_t>(y) * stride,
               src.Bits() + static_cast<size_t>(y) * src.Stride(), w, 1, stride);
        }
    }

    // Writes plane 0 converted with `from` into dst, which has this picture's width and height.
    void _Save(dib& dst, convert from) const
    {
        if (dst.Width() != width || dst.Height() != height ||
            !detail::ValidPicture(dst.Bits(), buffer.As<unsigned char>(), width, height, dst.Stride())) {
            return;
        }
        for (int y = 0; y < height; ++y) {
            from(dst.Bits() + static_cast<size_t>(y) * dst.Stride(),
                 buffer.As<unsigned char>() + static_cast<size_t>(y) * stride, width, 1, stride);
        }
    }
};

}  // namespace zel::imaging::filter
