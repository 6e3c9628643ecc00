#pragma once

#include <QImage>

namespace zel::tools::graphic {

// The base of the pixel locks: where a Qt picture's pixels start, its size and its row step,
// taken once when the lock begins. Taking them detaches a shared Qt buffer, so writes stay in
// the one picture. Not copyable; empty (null bits, zero sizes) until taken.
class pixel_window {
public:
    pixel_window(const pixel_window&) = delete;
    pixel_window& operator=(const pixel_window&) = delete;

    unsigned char* Bits() const { return mBits; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Stride() const { return mStride; }

protected:
    pixel_window() = default;
    ~pixel_window() = default;

    void _Take(QImage& image)
    {
        mBits = image.bits();
        mWidth = image.width();
        mHeight = image.height();
        mStride = static_cast<int>(image.bytesPerLine());
    }

private:
    unsigned char* mBits = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
};

}  // namespace zel::tools::graphic
