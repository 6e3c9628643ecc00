#pragma once

#include "imaging/dib.h"
#include "imaging/filter/elements.h"

namespace zel::imaging::filter {

// 32-bit blue, green, red, alpha pixels to 4-byte Cr, Cb, Y, 0 elements (the JFIF equations in
// fixed point) and back (alpha 255). One stride for both buffers.
void argb_ycrcb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);
void ycrcb_argb_cpp(unsigned char* dst, unsigned char* src, int width, int height, int stride);

// A picture held as Cr, Cb, Y elements in plane 0 (rows `Stride()` bytes apart: the width
// rounded up to a multiple of 16, times 4). Owns its planes; not thread-safe.
class ycrcb : public element_picture {
public:
    ycrcb() = default;
    explicit ycrcb(const dib& src) { Load(src); }

    void Load(const dib& src);
    // Writes plane 0 back into dst, which has this object's width and height.
    void Save(dib& dst) const;
    // Kept for the interface; changes nothing.
    void Y(float factor);
};

}  // namespace zel::imaging::filter
