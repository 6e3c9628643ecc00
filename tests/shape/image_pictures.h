#pragma once

// Small synthetic pictures for the image search tests: opaque BGRA, drawn pixel by pixel.

#include <QPoint>

#include <functional>
#include <memory_resource>
#include <new>

#include "tools/direct2d/wic.h"

namespace zel::shape::image::test {

struct Bgr {
    unsigned char b, g, r;
};

constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

inline tools::direct2d::wic Picture(int w, int h, Bgr fill)
{
    tools::direct2d::wic picture;
    picture.Create(static_cast<float>(w), static_cast<float>(h));
    tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::write);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = pixels.Bits() + y * pixels.Stride() + 4 * x;
            p[0] = fill.b;
            p[1] = fill.g;
            p[2] = fill.r;
            p[3] = 255;
        }
    }
    return picture;
}

// Paints every pixel for which inside(x, y) holds.
inline void Paint(tools::direct2d::wic& picture, Bgr colour, const std::function<bool(int, int)>& inside)
{
    tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::write);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            if (inside(x, y)) {
                unsigned char* p = pixels.Bits() + y * pixels.Stride() + 4 * x;
                p[0] = colour.b;
                p[1] = colour.g;
                p[2] = colour.r;
                p[3] = 255;
            }
        }
    }
}

inline void Rect(tools::direct2d::wic& picture, Bgr colour, int left, int top, int right, int bottom)
{
    Paint(picture, colour, [=](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; });
}

inline void Disc(tools::direct2d::wic& picture, Bgr colour, QPoint c, int radius)
{
    Paint(picture, colour, [=](int x, int y) {
        const int dx = x - c.x(), dy = y - c.y();
        return dx * dx + dy * dy <= radius * radius;
    });
}

// A square black picture with a white disc of radius `outer` round c, its middle of radius
// `inner` black again (none for a negative inner radius).
inline tools::direct2d::wic Ring(int size, QPoint c, int outer, int inner)
{
    auto picture = Picture(size, size, kBlack);
    Disc(picture, kWhite, c, outer);
    if (inner >= 0) {
        Disc(picture, kBlack, c, inner);
    }
    return picture;
}

// A memory resource that refuses every block and counts the requests.
class FailingMemory : public std::pmr::memory_resource {
public:
    int asked = 0;

private:
    void* do_allocate(size_t, size_t) override
    {
        ++asked;
        throw std::bad_alloc();
    }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }
};

}  // namespace zel::shape::image::test
