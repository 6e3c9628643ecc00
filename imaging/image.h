#pragma once

#include "imaging/base.h"
#include "imaging/dib.h"

namespace zel::imaging {

// A planar RGB byte image: plane 0 red, plane 1 green, plane 2 blue, one byte a pixel, rows
// `Stride()` bytes apart (the width rounded up to a multiple of 16 unless the creator gives one).
// The image analysis library converts pictures into it.
class image : public _base<unsigned char> {
public:
    image() = default;
    image(int width, int height, int stride) { Create(width, height, stride); }

    // A stride of 0 means the width rounded up to a multiple of 16.
    void Create(int width, int height, int stride);

    unsigned char* R() const { return Dimension(0); }
    unsigned char* G() const { return Dimension(1); }
    unsigned char* B() const { return Dimension(2); }

    // Splits the dib's pixels into the three planes; the bytes between width and stride are zero.
    static void Copy(image& dst, const dib& src);
    // With `allocate`, gives dst a block of the image's size and fills it from the planes
    // (alpha 255); without it, does nothing.
    static void Copy(dib& dst, const image& src, bool allocate);

    static int RoundStride(int width) { return width <= 0 ? 0 : (width + 15) / 16 * 16; }
};

}  // namespace zel::imaging
