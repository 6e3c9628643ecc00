#pragma once

// Helpers shared by the filters of this folder (not part of the interface): the pixel walk
// of a region and the run of an imaging kernel from a picture into a new one.

#include <algorithm>
#include <cmath>

#include "imaging/dib.h"
#include "tools/direct2d/wic.h"

namespace zel::filter_detail {

using tools::direct2d::rectf;
using tools::direct2d::wic;

// A region in whole pixels: the bounds truncated and kept inside the picture, so that a
// region reaching past the picture never addresses memory outside it.
struct region {
    int left = 0, top = 0, right = 0, bottom = 0;

    region(const rectf& r, int width, int height)
        : left(Clamp(r.left, width)), top(Clamp(r.top, height)), right(Clamp(r.right, width)),
          bottom(Clamp(r.bottom, height)) {}

    int Width() const { return right > left ? right - left : 0; }
    int Height() const { return bottom > top ? bottom - top : 0; }

    static int Clamp(float v, int limit)
    {
        if (!(v > 0.0f))
            return 0;  // also NaN
        if (v >= static_cast<float>(limit))
            return limit;
        return static_cast<int>(v);
    }
};

// A colour component 0..1 as a byte: times 255, truncated; values outside 0..1 (and NaN)
// are kept to 0..255 rather than converted out of range.
inline unsigned char ColorByte(float component)
{
    const float v = component * 255.0f;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

// The whole picture as a region.
inline rectf Whole(const wic& image)
{
    return rectf(0.0f, 0.0f, static_cast<float>(image.Width()), static_cast<float>(image.Height()));
}

// Calls f(pixel, column, row) for every pixel of the region, rows top to bottom, columns
// left to right; pixel points at its blue byte.
template <class F>
void ForEachPixel(wic& image, const rectf& area, F f)
{
    if (image.IsEmpty())
        return;
    wic::lock lock(image, wic::lock::both);
    const region r(area, lock.Width(), lock.Height());
    for (int y = r.top; y < r.bottom; ++y) {
        unsigned char* row = lock.Bits() + static_cast<size_t>(lock.Stride()) * static_cast<size_t>(y);
        for (int x = r.left; x < r.right; ++x)
            f(row + static_cast<size_t>(x) * 4, x, y);
    }
}

// Runs kernel(dst, src, width, height, stride) from the picture into a new picture of the
// same size and format, which then replaces it. The new picture starts as a copy, so pixels
// a kernel leaves alone keep their values instead of turning transparent black.
template <class K>
void RunKernel(wic& image, K kernel)
{
    if (image.IsEmpty())
        return;
    wic fresh = image.Clone();
    {
        wic::lock source(image, wic::lock::read);
        wic::lock target(fresh, wic::lock::write);
        kernel(target.Bits(), source.Bits(), source.Width(), source.Height(), source.Stride());
    }
    image = fresh;
}

}  // namespace zel::filter_detail
