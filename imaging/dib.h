#pragma once

#include "imaging/align16.h"

namespace zel::imaging {

// A 32-bit picture as the kernels see it: pixels blue, green, red, alpha (byte 0 blue),
// row y at Bits() + y * Stride(). Either a view of pixels someone else owns (a locked picture;
// the owner keeps them alive while the view is used) or, after Alloc, the owner of its own
// zero-filled block. Not thread-safe.
class dib {
public:
    dib() = default;
    dib(unsigned char* bits, int width, int height, int stride)
        : mBits(bits), mWidth(width), mHeight(height), mStride(stride) {}

    dib(const dib&) = delete;
    dib& operator=(const dib&) = delete;

    // Owns a new zero-filled block of stride * height bytes; a stride below a row of pixels is
    // raised to width * 4 so that every pixel lies inside the block.
    void Alloc(int width, int height, int stride);

    unsigned char* Bits() const { return mBits; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const { return mStride; }

private:
    align16 mBlock;
    unsigned char* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
};

}  // namespace zel::imaging
