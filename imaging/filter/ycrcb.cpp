#include "imaging/filter/ycrcb.h"

#include <cstddef>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {
namespace {

inline unsigned char Limit(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

void argb_ycrcb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (!detail::ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t o = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            const int b = src[o], g = src[o + 1], r = src[o + 2];
            const int yy = (299 * r + 587 * g + 114 * b + 500) / 1000;
            const int cb = (50000 * (b + 257) - 33126 * g - 16874 * r) / 100000;
            const int cr = (50000 * (r + 257) - 41869 * g - 8131 * b) / 100000;
            dst[o] = Limit(cr);
            dst[o + 1] = Limit(cb);
            dst[o + 2] = Limit(yy);
            dst[o + 3] = 0;
        }
    }
}

void ycrcb_argb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    if (!detail::ValidPicture(dst, src, width, height, stride)) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t o = static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
            const int cr = src[o], cb = src[o + 1], yy = src[o + 2];
            const int r = (100000 * yy + 140200 * cr - 17895600) / 100000;
            const int g = (100000 * yy - 71414 * cr - 34414 * cb + 13595984) / 100000;
            const int b = (100000 * yy + 177200 * cb - 22631600) / 100000;
            dst[o] = Limit(b);
            dst[o + 1] = Limit(g);
            dst[o + 2] = Limit(r);
            dst[o + 3] = 255;
        }
    }
}

void ycrcb::Load(const dib& src)
{
    Release();
    const int w = src.Width();
    const int h = src.Height();
    if (!detail::ValidPicture(src.Bits(), src.Bits(), w, h, src.Stride())) {
        return;
    }
    _Allocate(w, h, (w + 15) / 16 * 16 * 4, 3);
    for (int y = 0; y < h; ++y) {
        argb_ycrcb_cpp(buffer.As<unsigned char>() + static_cast<size_t>(y) * stride,
                       src.Bits() + static_cast<size_t>(y) * src.Stride(), w, 1, stride);
    }
}

void ycrcb::Save(dib& dst) const
{
    if (dst.Width() != width || dst.Height() != height ||
        !detail::ValidPicture(dst.Bits(), buffer.As<unsigned char>(), width, height, dst.Stride())) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        ycrcb_argb_cpp(dst.Bits() + static_cast<size_t>(y) * dst.Stride(),
                       buffer.As<unsigned char>() + static_cast<size_t>(y) * stride, width, 1, stride);
    }
}

void ycrcb::Y(float)
{
}

}  // namespace zel::imaging::filter
