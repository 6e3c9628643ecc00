/*
 * Converts pixels to Cr, Cb, Y elements and back in integer arithmetic; the class passes these two
 * converters to its base's _Load and _Save.
 */
#include "imaging/filter/ycrcb.h"

#include <cstddef>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {
namespace {

namespace ycrcb_local {

inline unsigned char Limit(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace ycrcb_local

}  // namespace

void argb_ycrcb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    detail::ForEachPixel(dst, src, width, height, stride, [](unsigned char* d, const unsigned char* s) {
        const int b = s[0], g = s[1], r = s[2];
        const int yy = (299 * r + 587 * g + 114 * b + 500) / 1000;
        // 50000 * 257 is 128.5 * 100000: the offset 128 plus one half for rounding. Pure blue
        // reaches 25600000 / 100000 = 256, which is why Limit is needed even in this direction.
        const int cb = (50000 * (b + 257) - 33126 * g - 16874 * r) / 100000;
        const int cr = (50000 * (r + 257) - 41869 * g - 8131 * b) / 100000;
        d[0] = ycrcb_local::Limit(cr);
        d[1] = ycrcb_local::Limit(cb);
        d[2] = ycrcb_local::Limit(yy);
        d[3] = 0;
    });
}

void ycrcb_argb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    detail::ForEachPixel(dst, src, width, height, stride, [](unsigned char* d, const unsigned char* s) {
        const int cr = s[0], cb = s[1], yy = s[2];
        // Each constant joins the offset of 128 with the rounding half: 140200 * 128 - 50000 =
        // 17895600. The round trip is not exact: pure blue becomes Cr 107, Cb 255, Y 29 and
        // returns with blue 254.
        const int r = (100000 * yy + 140200 * cr - 17895600) / 100000;
        const int g = (100000 * yy - 71414 * cr - 34414 * cb + 13595984) / 100000;
        const int b = (100000 * yy + 177200 * cb - 22631600) / 100000;
        d[0] = ycrcb_local::Limit(b);
        d[1] = ycrcb_local::Limit(g);
        d[2] = ycrcb_local::Limit(r);
        d[3] = 255;
    });
}

void ycrcb::Load(const dib& src)
{
    _Load(src, argb_ycrcb_cpp);
}

void ycrcb::Save(dib& dst) const
{
    _Save(dst, ycrcb_argb_cpp);
}

void ycrcb::Y(float)
{
}

}  // namespace zel::imaging::filter
