#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>

namespace zel::fzmodule::image {

// An 8-bit working plane: width * height bytes, rows without gaps (the row step is the
// width), 16-byte aligned and zero-filled at construction. Owns its buffer; never copied.
// A plane whose memory could not be had is empty (Bits() null, size 0 x 0).
class Image8 {
public:
    Image8(int width, int height,
           std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    Image8(const Image8&) = delete;
    Image8& operator=(const Image8&) = delete;

    bool IsEmpty() const { return mBits == nullptr; }
    unsigned char* Bits() { return mBits.get(); }
    const unsigned char* Bits() const { return mBits.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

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
