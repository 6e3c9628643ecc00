#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zel::tools::graphic {

// A 32-bit picture buffer: pixels of four bytes in the order blue, green, red, alpha; row y
// starts y * Stride() bytes after Bits(); (0, 0) is the top-left pixel.
//
// Either a view of memory owned elsewhere (a locked picture: the caller keeps the picture and
// its lock alive while the view is used) or, after Alloc, the owner of a zero-filled buffer
// (transparent black) aligned to 16 bytes. Copies share the buffer; an allocated buffer is
// freed with its last copy. Not guarded: one thread at a time.
class dib {
public:
    dib() = default;
    // A view; empty when bits is null, a size is not positive, or the stride is shorter than
    // a row of width pixels.
    dib(void* bits, int width, int height, int stride);

    // A new zero-filled buffer. stride 0 takes width * 4 rounded up to a multiple of 16.
    // False (and empty) for sizes that are not positive, a stride shorter than a row, or a
    // buffer beyond 4 GiB.
    bool Alloc(int width, int height, int stride = 0);
    void Release();

    bool IsEmpty() const { return mBits == nullptr; }
    uint8_t* Bits() const { return mBits; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const { return mStride; }
    // Row y, or null outside the picture.
    uint8_t* Row(int y) const;

private:
    std::shared_ptr<uint8_t> mOwned;
    uint8_t* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
};

}  // namespace zel::tools::graphic
