#pragma once

// Small picture fixtures shared by the image-analysis tests.

#include "fzmodule/image/picture32.h"
#include "tools/direct2d/wic.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <vector>

namespace fztest {

// A 32-bit picture (blue, green, red, alpha) with a padded stride, so that code which
// mistakes the stride for 4 * width reads the wrong pixels.
class Canvas {
public:
    Canvas(int width, int height, unsigned char grey = 255)
        : mWidth(width), mHeight(height), mStride(width * 4 + 12),
          mBytes(static_cast<size_t>(mStride) * height, 0)
    {
        Fill(grey);
    }

    void Fill(unsigned char grey)
    {
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                Set(x, y, grey);
            }
        }
    }
    void Set(int x, int y, unsigned char grey) { SetRgb(x, y, grey, grey, grey); }
    void SetRgb(int x, int y, unsigned char r, unsigned char g, unsigned char b)
    {
        unsigned char* p = Pixel(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 255;
    }
    void FillRect(int left, int top, int right, int bottom, unsigned char grey)
    {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                Set(x, y, grey);
            }
        }
    }
    unsigned char* Pixel(int x, int y) { return mBytes.data() + static_cast<size_t>(y) * mStride + x * 4; }
    const unsigned char* Pixel(int x, int y) const
    {
        return mBytes.data() + static_cast<size_t>(y) * mStride + x * 4;
    }
    unsigned char* Bits() { return mBytes.data(); }
    const std::vector<unsigned char>& Bytes() const { return mBytes; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const { return mStride; }
    zel::fzmodule::image::PixelView View() const
    {
        return zel::fzmodule::image::PixelView{mBytes.data(), mWidth, mHeight, mStride};
    }

private:
    int mWidth;
    int mHeight;
    int mStride;
    std::vector<unsigned char> mBytes;
};

// A memory resource that refuses every allocation after the first `allowed` ones.
class FailingResource : public std::pmr::memory_resource {
public:
    explicit FailingResource(size_t allowed) : mAllowed(allowed) {}
    size_t Count() const { return mCount; }
    // Blocks handed out and not yet given back through this resource.
    long Live() const { return mLive; }

private:
    void* do_allocate(size_t bytes, size_t align) override
    {
        if (mCount >= mAllowed) {
            throw std::bad_alloc();
        }
        ++mCount;
        void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
        ++mLive;
        return p;
    }
    void do_deallocate(void* p, size_t bytes, size_t align) override
    {
        --mLive;
        std::pmr::new_delete_resource()->deallocate(p, bytes, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    size_t mAllowed;
    size_t mCount = 0;
    long mLive = 0;
};

// The canvas as a picture of the tool library.
inline zel::tools::direct2d::wic ToWic(const Canvas& c)
{
    using zel::tools::direct2d::wic;
    wic picture;
    picture.Create(static_cast<float>(c.Width()), static_cast<float>(c.Height()));
    wic::lock lock(picture, wic::lock::write);
    for (int y = 0; y < c.Height(); ++y) {
        std::memcpy(lock.Bits() + static_cast<size_t>(y) * lock.Stride(), c.Pixel(0, y),
                    static_cast<size_t>(c.Width()) * 4);
    }
    return picture;
}

// The pixels row by row without the stride's padding.
inline std::vector<unsigned char> Pixels(zel::tools::direct2d::wic& picture)
{
    using zel::tools::direct2d::wic;
    std::vector<unsigned char> bytes;
    if (picture.IsEmpty())
        return bytes;
    wic::lock lock(picture, wic::lock::read);
    for (int y = 0; y < lock.Height(); ++y) {
        const unsigned char* row = lock.Bits() + static_cast<size_t>(y) * lock.Stride();
        bytes.insert(bytes.end(), row, row + static_cast<size_t>(lock.Width()) * 4);
    }
    return bytes;
}

}  // namespace fztest
