#pragma once

// Small pictures for the filter tests, written and read pixel by pixel (bytes blue, green,
// red, alpha).

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "tools/direct2d/wic.h"

namespace zel::test {

using tools::direct2d::wic;

struct px {
    int b = 0, g = 0, r = 0, a = 255;
    bool operator==(const px&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const px& p)
{
    return out << "(b" << p.b << " g" << p.g << " r" << p.r << " a" << p.a << ")";
}

// A picture of width x height whose pixel (x, y) is f(x, y).
inline wic MakePicture(int width, int height, const std::function<px(int, int)>& f)
{
    wic picture;
    picture.Create(static_cast<float>(width), static_cast<float>(height));
    wic::lock lock(picture, wic::lock::write);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = lock.Bits() + static_cast<size_t>(lock.Stride()) * y + x * 4;
            const px v = f(x, y);
            p[0] = static_cast<unsigned char>(v.b);
            p[1] = static_cast<unsigned char>(v.g);
            p[2] = static_cast<unsigned char>(v.r);
            p[3] = static_cast<unsigned char>(v.a);
        }
    return picture;
}

// One row of the given pixels.
inline wic MakeRow(const std::vector<px>& row)
{
    return MakePicture(static_cast<int>(row.size()), 1, [&](int x, int) { return row[x]; });
}

// Random pixels (alpha opaque unless withAlpha).
inline wic RandomPicture(int width, int height, uint32_t seed, bool withAlpha = false)
{
    std::mt19937 gen(seed);
    return MakePicture(width, height, [&](int, int) {
        px p{static_cast<int>(gen() & 0xFF), static_cast<int>(gen() & 0xFF), static_cast<int>(gen() & 0xFF), 255};
        if (withAlpha)
            p.a = static_cast<int>(gen() & 0xFF);
        return p;
    });
}

// Every pixel, rows top to bottom.
inline std::vector<px> Pixels(const wic& picture)
{
    std::vector<px> out;
    if (picture.IsEmpty())
        return out;
    wic copy = picture;
    wic::lock lock(copy, wic::lock::read);
    for (int y = 0; y < lock.Height(); ++y)
        for (int x = 0; x < lock.Width(); ++x) {
            const unsigned char* p = lock.Bits() + static_cast<size_t>(lock.Stride()) * y + x * 4;
            out.push_back(px{p[0], p[1], p[2], p[3]});
        }
    return out;
}

inline px PixelAt(const wic& picture, int x, int y)
{
    return Pixels(picture)[static_cast<size_t>(y) * picture.Width() + x];
}

}  // namespace zel::test
