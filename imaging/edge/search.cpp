/*
 * Finds where a colour region ends by walking from a start pixel until a pixel falls outside a
 * colour band. search_condition must fill the six-byte band first; the three walks then read it
 * through Inside and share no other state. The straight walks skip their start pixel and report -1
 * when the line runs out, while the angled walk tests its start and reports where it stopped.
 */
#include "imaging/edge/search.h"

#include <cstddef>

namespace zel::imaging::edge {
namespace {

using tools::align16;
using tools::graphic::pointd;

inline const unsigned char* Pixel(const unsigned char* bits, int stride, int x, int y)
{
    return bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
}

inline bool Inside(const unsigned char* band, const unsigned char* p)
{
    return band_inside(band[1], band[0], p[0]) && band_inside(band[3], band[2], p[1]) &&
           band_inside(band[5], band[4], p[2]);
}

// Positions are whole pixels, held in the tool library's point.
inline pointd At(int x, int y)
{
    return pointd(x, y);
}

inline bool Usable(const align16& cond, const unsigned char* bits, int stride)
{
    // Inside reads band bytes 0 to 5, so a shorter block is refused before any walk begins.
    return cond.As<unsigned char>() && cond.Size() >= 6 && bits && stride > 0;
}

}  // namespace

void search_condition(align16& cond, unsigned char* bits, int stride, unsigned char tolerance, int x, int y)
{
    auto* band = static_cast<unsigned char*>(cond.Alloc(6));
    if (!bits || x < 0 || y < 0) {
        return;
    }
    // No width or height is passed in, so the caller must keep x and y within the picture.
    const unsigned char* p = Pixel(bits, stride, x, y);
    for (int ch = 0; ch < 3; ++ch) {
        const int c = p[ch];
        const int lower = c - tolerance;
        const int upper = c + tolerance;
        // Clamping keeps the ends within a byte: a seed value of 250 with tolerance 10 gives 240
        // and 255, and band_inside then accepts 255 itself.
        band[2 * ch] = static_cast<unsigned char>(upper < 255 ? upper : 255);
        band[2 * ch + 1] = static_cast<unsigned char>(lower > 0 ? lower : 0);
    }
}

pointd search_horz(align16& cond, unsigned char* bits, int width, int stride, int x, int y, bool, bool forward)
{
    // The row count is not known here, so y below the last row is the caller's duty; search_vert
    // has the same rule for x.
    if (!Usable(cond, bits, stride) || x < 0 || x >= width || y < 0) {
        return At(-1, y);
    }
    const unsigned char* band = cond.As<unsigned char>();
    const int step = forward ? 1 : -1;
    for (int i = x + step; i >= 0 && i < width; i += step) {
        if (!Inside(band, Pixel(bits, stride, i, y))) {
            return At(i, y);
        }
    }
    return At(-1, y);
}

pointd search_vert(align16& cond, unsigned char* bits, int height, int stride, int x, int y, bool, bool forward)
{
    if (!Usable(cond, bits, stride) || y < 0 || y >= height || x < 0) {
        return At(x, -1);
    }
    const unsigned char* band = cond.As<unsigned char>();
    const int step = forward ? 1 : -1;
    for (int i = y + step; i >= 0 && i < height; i += step) {
        if (!Inside(band, Pixel(bits, stride, x, i))) {
            return At(x, i);
        }
    }
    return At(x, -1);
}

pointd search_angle(align16& cond, unsigned char* bits, int width, int height, int stride, int x, int y, bool,
                   double dx, double dy)
{
    if (!Usable(cond, bits, stride) || x < 0 || y < 0 || x >= width || y >= height) {
        return At(-1, -1);
    }
    const unsigned char* band = cond.As<unsigned char>();
    double px = x;
    double py = y;
    for (;;) {
        if (!Inside(band, Pixel(bits, stride, static_cast<int>(px), static_cast<int>(py)))) {
            break;
        }
        if (dx == 0.0 && dy == 0.0) {
            break;  // a walk that does not move would never end
        }
        px += dx;
        py += dy;
        // The border is tested before the next pixel read, so that read stays inside the picture.
        if (py < 0.0 || px < 0.0 || px >= width || py >= height) {
            break;
        }
    }
    // The result may lie past the border: at width 100, a start at 98 with dx 0.8 tests columns
    // 98, 98 and 99, then stops at 100.4 and returns 100.
    return At(static_cast<int>(px), static_cast<int>(py));
}

}  // namespace zel::imaging::edge
