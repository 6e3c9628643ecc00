#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>

namespace zel::fzmodule::image {

// The pixel memory of a picture or plane: width * height pixels of a fixed number of bytes
// each, rows without gaps, 16-byte aligned and zero-filled, taken from a memory resource and
// handed back to it. Movable, not copyable. Empty (Bits() null, size 0 x 0) until allocated.
class PixelBlock {
public:
    PixelBlock() = default;
    PixelBlock(PixelBlock&&) noexcept = default;
    PixelBlock& operator=(PixelBlock&&) noexcept = default;
    PixelBlock(const PixelBlock&) = delete;
    PixelBlock& operator=(const PixelBlock&) = delete;

    bool IsEmpty() const { return mBits == nullptr; }
    unsigned char* Bits() { return mBits.get(); }
    const unsigned char* Bits() const { return mBits.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

protected:
    // Replaces the memory by a zero-filled block; false, and the old block kept, when the
    // memory cannot be had, a size is not positive or there is no resource.
    bool _Allocate(int width, int height, int bytesPerPixel, std::pmr::memory_resource* memory);
    void _Release();

private:
    struct Free {
        std::pmr::memory_resource* memory;
        size_t bytes;
        void operator()(unsigned char* p) const;
    };

    std::unique_ptr<unsigned char[], Free> mBits;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace zel::fzmodule::image
