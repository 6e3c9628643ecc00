#pragma once

#include "fzmodule/image/pixelview.h"

#include <memory>
#include <memory_resource>

namespace zel::fzmodule::image {

// An owned 32-bit picture (blue, green, red, alpha; rows of exactly 4 * width bytes),
// the form in which the analysis hands a picture back. Movable, not copyable.
class Picture32 {
public:
    Picture32() = default;
    Picture32(Picture32&&) noexcept = default;
    Picture32& operator=(Picture32&&) noexcept = default;
    Picture32(const Picture32&) = delete;
    Picture32& operator=(const Picture32&) = delete;

    // Replaces the picture by a zero-filled one (transparent black); false, and the old
    // picture kept, when the memory cannot be had or a size is not positive.
    bool Create(int width, int height,
                std::pmr::memory_resource* memory = std::pmr::get_default_resource());
    void Release();

    bool IsEmpty() const { return mBits == nullptr; }
    unsigned char* Bits() { return mBits.get(); }
    const unsigned char* Bits() const { return mBits.get(); }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const { return mWidth * 4; }
    PixelView View() const { return PixelView{mBits.get(), mWidth, mHeight, mWidth * 4}; }

private:
    struct Free {
        std::pmr::memory_resource* memory;
        size_t bytes;
        void operator()(unsigned char* p) const;
    };

    std::unique_ptr<unsigned char[], Free> mBits;
    int mWidth = 0;
    int mHeight = 0;
};

}  // namespace zel::fzmodule::image
