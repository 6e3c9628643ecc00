/*
 * Smooths tile seams by copying a strip around each one into a packed buffer, running the 5 x 5
 * median into a second buffer and copying the result back. Vertical seams are finished before
 * horizontal ones start, so where they cross, the second pass filters pixels the first has already
 * smoothed. Strips of seams less than 60 pixels apart overlap in the same way, which makes the
 * order of the lists matter.
 */
#include "imaging/filter/tiling.h"

#include <cstddef>
#include <cstring>

#include "tools/align16.h"
#include "imaging/filter/guard.h"
#include "imaging/filter/median.h"

namespace zel::imaging::filter {

namespace {
constexpr int kHalf = 30;  // pixels of a strip on each side of its seam
}

void tiling::Run(dib& picture, std::span<const int> columns, std::span<const int> rows)
{
    const int w = picture.Width();
    const int h = picture.Height();
    const int stride = picture.Stride();
    unsigned char* bits = picture.Bits();
    if (!detail::ValidPicture(bits, bits, w, h, stride)) {
        return;
    }
    // Vertical seams: a 60 x h strip of its own, rows of 240 bytes.
    {
        constexpr int strip = 2 * kHalf * 4;
        tools::align16 in(static_cast<size_t>(strip) * h);
        tools::align16 out(static_cast<size_t>(strip) * h);
        for (const int x : columns) {
            // Both limits are inclusive: with w = 100, x may be 30 to 70, and the strip at 70
            // covers columns 40 to 99. A picture narrower than 60 has no valid x.
            if (x < kHalf || x > w - kHalf) {
                continue;
            }
            for (int y = 0; y < h; ++y) {
                std::memcpy(in.As<unsigned char>() + static_cast<size_t>(y) * strip,
                            bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x - kHalf) * 4, strip);
            }
            // The median copies its outer two columns, so colours change only from x - 28 to x +
            // 27, but alpha becomes 255 across the whole strip.
            median5x5s_cpp(out.As<unsigned char>(), in.As<unsigned char>(), 2 * kHalf, h, strip);
            for (int y = 0; y < h; ++y) {
                std::memcpy(bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x - kHalf) * 4,
                            out.As<unsigned char>() + static_cast<size_t>(y) * strip, strip);
            }
        }
    }
    // Horizontal seams: a w x 60 strip.
    {
        const size_t line = static_cast<size_t>(w) * 4;
        tools::align16 in(line * 2 * kHalf);
        tools::align16 out(line * 2 * kHalf);
        for (const int y : rows) {
            if (y < kHalf || y > h - kHalf) {
                continue;
            }
            for (int r = 0; r < 2 * kHalf; ++r) {
                std::memcpy(in.As<unsigned char>() + r * line, bits + static_cast<size_t>(y - kHalf + r) * stride, line);
            }
            median5x5s_cpp(out.As<unsigned char>(), in.As<unsigned char>(), w, 2 * kHalf, static_cast<int>(line));
            for (int r = 0; r < 2 * kHalf; ++r) {
                std::memcpy(bits + static_cast<size_t>(y - kHalf + r) * stride, out.As<unsigned char>() + r * line, line);
            }
        }
    }
}

}  // namespace zel::imaging::filter
