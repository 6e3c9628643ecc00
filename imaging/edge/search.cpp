#include "imaging/edge/search.h"

#include <cstddef>

namespace zel::imaging::edge {
namespace {

inline const unsigned char* Pixel(const unsigned char* bits, int stride, int x, int y)
{
    return bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
}

inline bool Inside(const unsigned char* band, const unsigned char* p)
{
    return band[1] < p[0] && p[0] < band[0] && band[3] < p[1] && p[1] < band[2] && band[5] < p[2] &&
           p[2] < band[4];
}

inline bool Usable(const align16& cond, const unsigned char* bits, int stride)
{
    return cond.Data() && cond.Size() >= 6 && bits && stride > 0;
}

}  // namespace

void search_condition(align16& cond, unsigned char* bits, int stride, unsigned char tolerance, int x, int y)
{
    unsigned char* band = cond.Alloc(6);
    if (!bits || x < 0 || y < 0) {
        return;
    }
    const unsigned char* p = Pixel(bits, stride, x, y);
    for (int ch = 0; ch < 3; ++ch) {
        const int c = p[ch];
        const int lower = c - tolerance;
        const int upper = c + tolerance;
        band[2 * ch] = static_cast<unsigned char>(upper < 255 ? upper : 255);
        band[2 * ch + 1] = static_cast<unsigned char>(lower > 0 ? lower : 0);
    }
}

point search_horz(align16& cond, unsigned char* bits, int width, int stride, int x, int y, bool, bool forward)
{
    if (!Usable(cond, bits, stride) || x < 0 || x >= width || y < 0) {
        return {-1, y};
    }
    const unsigned char* band = cond.Data();
    const int step = forward ? 1 : -1;
    for (int i = x + step; i >= 0 && i < width; i += step) {
        if (!Inside(band, Pixel(bits, stride, i, y))) {
            return {i, y};
        }
    }
    return {-1, y};
}

point search_vert(align16& cond, unsigned char* bits, int height, int stride, int x, int y, bool, bool forward)
{
    if (!Usable(cond, bits, stride) || y < 0 || y >= height || x < 0) {
        return {x, -1};
    }
    const unsigned char* band = cond.Data();
    const int step = forward ? 1 : -1;
    for (int i = y + step; i >= 0 && i < height; i += step) {
        if (!Inside(band, Pixel(bits, stride, x, i))) {
            return {x, i};
        }
    }
    return {x, -1};
}

point search_angle(align16& cond, unsigned char* bits, int width, int height, int stride, int x, int y, bool,
                   double dx, double dy)
{
    if (!Usable(cond, bits, stride) || x < 0 || y < 0 || x >= width || y >= height) {
        return {-1, -1};
    }
    const unsigned char* band = cond.Data();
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
        if (py < 0.0 || px < 0.0 || px >= width || py >= height) {
            break;
        }
    }
    return {static_cast<int>(px), static_cast<int>(py)};
}

}  // namespace zel::imaging::edge
