/*
 * Converts 32-bit pixels to value, saturation and hue elements and back, and edits or searches a
 * picture held in that form. Load passes argb_hls_cpp to the base class, the adjusting methods
 * rewrite elements in place through _ForEach, and Save passes hls_argb_cpp for the way back. Each
 * adjustment starts from the truncated bytes the previous one left, so their order matters and
 * losses add up. The Edge pair only reads: the integer form sends out rays through the float form
 * and keeps the nearest hit.
 */
#include "imaging/filter/hls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imaging/filter/guard.h"

namespace zel::imaging::filter {
namespace {

inline int16_t ReadHue(const unsigned char* e)
{
    int16_t h;
    // Copying the bytes avoids an aliased 16-bit read; they are taken in the processor's own byte
    // order.
    std::memcpy(&h, e + 2, sizeof h);
    return h;
}

inline void WriteHue(unsigned char* e, int16_t h)
{
    std::memcpy(e + 2, &h, sizeof h);
}

inline unsigned char Limit(float v)
{
    // Written as a negation so that NaN also gives 0; converting NaN or an out-of-range float to
    // int would be undefined.
    if (!(v > 0.0f)) {
        return 0;
    }
    if (v >= 255.0f) {
        return 255;
    }
    return static_cast<unsigned char>(static_cast<int>(v));
}

// Blue 136, green 72, red 200 gives v = 200, d = 128, s = 128 * 255 / 200 = 163 and h = (0.5 - 1)
// * 60 = -30, stored as 330. Every colour byte is read before e is written, so e and p may be the
// same pixel.
void ToHls(unsigned char* e, const unsigned char* p)
{
    const int b = p[0], g = p[1], r = p[2];
    const int v = std::max(r, std::max(g, b));
    int s = 0;
    int hue = 0;
    if (v != 0) {
        const int d = v - std::min(r, std::min(g, b));
        s = d * 255 / v;
        float rc = 0.0f, gc = 0.0f, bc = 0.0f;
        // For a grey pixel all three ratios stay 0 and the red branch below gives hue 0, without
        // dividing by zero.
        if (d != 0) {
            const float df = static_cast<float>(d);
            rc = static_cast<float>(v - r) / df;
            gc = static_cast<float>(v - g) / df;
            bc = static_cast<float>(v - b) / df;
        }
        float h;
        if (r == v) {
            h = (bc - gc) * 60.0f;
        } else if (g == v) {
            h = (rc + 2.0f - bc) * 60.0f;
        } else {
            h = (gc + 4.0f - rc) * 60.0f;
        }
        hue = static_cast<int>(h);
        if (hue < 0) {
            hue += 360;
        }
    }
    e[0] = static_cast<unsigned char>(v);
    e[1] = static_cast<unsigned char>(s);
    WriteHue(e, static_cast<int16_t>(hue));
}

// Splits the hue into a 60-degree sector i and a fraction f. Value 200, saturation 163, hue 330
// gives i = 5, f = 0.5, pv = 72 and qv = 136, so red 200, green 72, blue 136.
void ToArgb(unsigned char* p, const unsigned char* e)
{
    const float v = static_cast<float>(e[0]);
    const float c = static_cast<float>(ReadHue(e)) / 60.0f;
    const int i = static_cast<int>(c);
    const float f = c - static_cast<float>(i);
    const float s = static_cast<float>(e[1]) / 255.0f;
    const int pv = static_cast<int>((1.0f - s) * v);
    const int qv = static_cast<int>((1.0f - f * s) * v);
    const int tv = static_cast<int>((1.0f - (1.0f - f) * s) * v);
    const int vv = e[0];
    int r = 0, g = 0, b = 0;
    switch (i) {
    case 0: r = vv; g = tv; b = pv; break;
    case 1: r = qv; g = vv; b = pv; break;
    case 2: r = pv; g = vv; b = tv; break;
    case 3: r = pv; g = qv; b = vv; break;
    case 4: r = tv; g = pv; b = vv; break;
    case 5: r = vv; g = pv; b = qv; break;
    // A hue of 360 would give sector 6 and land here, leaving the pixel black whatever its value.
    default: break;
    }
    p[0] = static_cast<unsigned char>(b);
    p[1] = static_cast<unsigned char>(g);
    p[2] = static_cast<unsigned char>(r);
    p[3] = 255;
}

}  // namespace

void argb_hls_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    detail::ForEachPixel(dst, src, width, height, stride, ToHls);
}

void hls_argb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride)
{
    detail::ForEachPixel(dst, src, width, height, stride, ToArgb);
}

void hls::Load(const dib& src)
{
    _Load(src, argb_hls_cpp);
}

void hls::Save(dib& dst) const
{
    _Save(dst, hls_argb_cpp);
}

int hls::Hue(int x, int y) const
{
    return ReadHue(_Element(x, y));
}

template <typename F>
void hls::_ForEach(F f)
{
    for (int y = 0; y < height; ++y) {
        // The pointer is taken afresh for each row because the stride may be longer than width *
        // 4.
        unsigned char* e = _Element(0, y);
        for (int x = 0; x < width; ++x, e += 4) {
            f(e);
        }
    }
}

void hls::L(float factor)
{
    _ForEach([factor](unsigned char* e) { e[0] = Limit(static_cast<float>(e[0]) * factor); });
}

void hls::S(float factor)
{
    _ForEach([factor](unsigned char* e) { e[1] = Limit(static_cast<float>(e[1]) * factor); });
}

void hls::Contrast(float low, float high)
{
    if (high == low) {
        // No range to stretch: a step at `low`.
        _ForEach([low](unsigned char* e) { e[0] = static_cast<float>(e[0]) >= low ? 255 : 0; });
        return;
    }
    // With low 50 and high 152, k is 2.5 and a value of 90 becomes 100. If low is above high, k is
    // negative and the picture is inverted.
    const float k = 255.0f / (high - low);
    _ForEach([low, k](unsigned char* e) { e[0] = Limit((static_cast<float>(e[0]) - low) * k); });
}

void hls::Average2(float low, float high)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // The mode of the values; of equal counts, the value that reached the count first.
    int counts[256] = {};
    int mode = 0;
    int best = 0;
    _ForEach([&](unsigned char* e) {
        const int c = ++counts[e[0]];
        if (c > best) {
            best = c;
            mode = e[0];
        }
    });
    // Values within about a tenth of the mode are kept. For mode 100 the band is 90 to 110; with
    // both factors 0.5, 50 becomes (50 - 90) * 0.5 + 90 = 70 and 210 becomes 160. A factor of 1
    // changes nothing, and 0 flattens that side onto the band's edge.
    const int lo = static_cast<int>(std::lround(static_cast<float>(mode) * 0.9f));
    const int hi = static_cast<int>(std::lround(static_cast<float>(mode) * 1.1f));
    const float flo = static_cast<float>(lo);
    const float fhi = static_cast<float>(hi);
    _ForEach([&](unsigned char* e) {
        const int v = e[0];
        if (v < lo) {
            e[0] = Limit(static_cast<float>(v - lo) * low + flo);
        } else if (v > hi) {
            e[0] = Limit(static_cast<float>(v - hi) * high + fhi);
        }
    });
}

void hls::Edge(float& x, float& y, float dx, float dy, float range, float threshold, bool saturation) const
{
    auto inside = [this](float px, float py) {
        // Tested on the floats, before truncation, because -0.5 would truncate to 0 and pass as
        // inside.
        return px >= 0.0f && py >= 0.0f && px < static_cast<float>(width) && py < static_cast<float>(height);
    };
    if (!buffer.As<unsigned char>() || !inside(x, y)) {
        return;
    }
    const int lane = saturation ? 1 : 0;
    // Every step is compared with the start, not with its neighbour, so a slow ramp also counts:
    // 100, 104, 108, 112 with threshold 10 stops at 112.
    const int reference = _Element(static_cast<int>(x), static_cast<int>(y))[lane];
    float px = x + dx;
    float py = y + dy;
    for (int steps = 0; static_cast<float>(steps) < range; ++steps) {
        if (!inside(px, py)) {
            return;
        }
        const int v = _Element(static_cast<int>(px), static_cast<int>(py))[lane];
        if (std::fabs(static_cast<float>(v - reference)) > threshold) {
            x = px;
            y = py;
            return;
        }
        px += dx;
        py += dy;
    }
}

bool hls::Edge(int& x, int& y, int range, float threshold, bool saturation) const
{
    // The larger component of each step is 1, so a ray advances one full pixel along its main axis
    // and skips none there.
    static constexpr float kSteps[16][2] = {
        {1, 0},  {1, -0.5f}, {1, -1}, {0.5f, -1}, {0, -1},  {-0.5f, -1}, {-1, -1}, {-1, -0.5f},
        {-1, 0}, {-1, 0.5f}, {-1, 1}, {-0.5f, 1}, {0, 1},   {0.5f, 1},   {1, 1},   {1, 0.5f},
    };
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    double nearest = 0.0;
    float bx = 0.0f, by = 0.0f;
    bool found = false;
    for (const auto& step : kSteps) {
        float ex = static_cast<float>(x);
        float ey = static_cast<float>(y);
        Edge(ex, ey, step[0], step[1], static_cast<float>(range), threshold, saturation);
        const double ddx = static_cast<double>(ex) - x;
        const double ddy = static_cast<double>(ey) - y;
        const double distance = std::sqrt(ddx * ddx + ddy * ddy);
        // An unmoved point means the ray had no hit. Distance is Euclidean, so a diagonal hit
        // after 3 steps (4.24) loses to a straight one after 4; on a tie the earlier table entry
        // wins.
        if (distance > 0.0 && (!found || distance < nearest)) {
            nearest = distance;
            bx = ex;
            by = ey;
            found = true;
        }
    }
    if (found) {
        // Truncates just as the ray did when sampling, so the result is the very pixel that
        // exceeded the threshold.
        x = static_cast<int>(bx);
        y = static_cast<int>(by);
    }
    return found;
}

}  // namespace zel::imaging::filter
