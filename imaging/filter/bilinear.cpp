/*
 * Scales a 32-bit picture by mapping each destination pixel back to a source position and blending
 * the four pixels around it. bilinear passes its arguments straight to bilinear_cpp, which does
 * the work. The two buffers must be separate, because source pixels are still read while
 * destination rows are written.
 */
#include "imaging/filter/bilinear.h"

#include <cstddef>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {

void bilinear(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
              int srcHeight, int srcStride, float scale)
{
    bilinear_cpp(dst, dstWidth, dstHeight, dstStride, src, srcWidth, srcHeight, srcStride, scale);
}

void bilinear_cpp(unsigned char* dst, int dstWidth, int dstHeight, int dstStride, unsigned char* src, int srcWidth,
                  int srcHeight, int srcStride, float scale)
{
    // Writing the scale test as a negated comparison also turns away NaN, which would pass a test
    // for scale <= 0.
    if (!detail::ValidPicture(dst, dst, dstWidth, dstHeight, dstStride) ||
        !detail::ValidPicture(src, src, srcWidth, srcHeight, srcStride) || !(scale > 0.0f)) {
        return;
    }
    static const unsigned char kBlack[4] = {0, 0, 0, 0};
    auto pixel = [&](int x, int y) -> const unsigned char* {
        // Positions wholly beyond the source read as black, so a destination larger than the
        // scaled picture is filled with black there.
        if (x < 0 || y < 0 || x >= srcWidth || y >= srcHeight) {
            return kBlack;
        }
        return src + static_cast<ptrdiff_t>(y) * srcStride + static_cast<ptrdiff_t>(x) * 4;
    };
    for (int i = 0; i < dstHeight; ++i) {
        const float fy = static_cast<float>(i) / scale;
        const int y0 = static_cast<int>(fy);
        const float ay = fy - static_cast<float>(y0);
        const bool below = y0 < srcHeight - 1;
        unsigned char* d = dst + static_cast<ptrdiff_t>(i) * dstStride;
        for (int j = 0; j < dstWidth; ++j) {
            const float fx = static_cast<float>(j) / scale;
            const int x0 = static_cast<int>(fx);
            const float ax = fx - static_cast<float>(x0);
            const bool right = x0 < srcWidth - 1;
            const unsigned char* self = pixel(x0, y0);
            // A missing neighbour counts as black instead of repeating the edge. At scale 2 and
            // source width 3, column 5 maps to 2.5, so an edge value of 200 becomes 100.
            const unsigned char* pr = right ? pixel(x0 + 1, y0) : kBlack;
            const unsigned char* pb = below ? pixel(x0, y0 + 1) : kBlack;
            const unsigned char* pbr = right && below ? pixel(x0 + 1, y0 + 1) : kBlack;
            for (int ch = 0; ch < 3; ++ch) {
                const float v = static_cast<float>(pr[ch]) * (1.0f - ay) * ax +
                                static_cast<float>(self[ch]) * (1.0f - ay) * (1.0f - ax) +
                                static_cast<float>(pb[ch]) * (1.0f - ax) * ay +
                                static_cast<float>(pbr[ch]) * ay * ax;
                // The four weights add up to 1, and the fraction is cut off, not rounded: halfway
                // between 100 and 201 gives 150.
                d[j * 4 + ch] = static_cast<unsigned char>(static_cast<int>(v));
            }
            // The source alpha is not read; each pixel written is opaque.
            d[j * 4 + 3] = 255;
        }
    }
}

}  // namespace zel::imaging::filter
