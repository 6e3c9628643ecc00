/*
 * Splits interleaved 32-bit pixels into one heap block, an IMAGE header followed by whole red,
 * green and blue planes. The dib and wic overloads of Convert wrap their pixels in a PixelView for
 * the first overload, which calls _Create when the size differs and then fills the planes. The
 * block pointer is the only state, so a failed conversion resets it to null.
 */
#include "fzmodule/image/image.h"

#include "tools/exception.h"

#include <cstring>
#include <new>

namespace zel::fzmodule::image {

Image::~Image() = default;

zel::fzmodule::Size Image::Size() const
{
    if (IsEmpty()) {
        return zel::fzmodule::Size{0, 0};
    }
    return zel::fzmodule::Size{FZImage()->width, FZImage()->height};
}

void Image::Clear()
{
    if (!IsEmpty()) {
        std::memset(mBlock.get() + sizeof(IMAGE), 0, static_cast<size_t>(FZImage()->size));
    }
}

void Image::Release()
{
    mBlock.reset();
}

bool Image::_Create(int width, int height)
{
    Release();
    // The header keeps the byte count as int32_t, so the product is checked in 64 bits: 30000 x
    // 30000 x 3 = 2,700,000,000 is refused.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height * 3 > INT32_MAX) {
        return false;
    }
    const size_t data = static_cast<size_t>(width) * height * 3;
    mBlock.reset(new (std::nothrow) unsigned char[sizeof(IMAGE) + data]);
    if (!mBlock) {
        return false;
    }
    new (mBlock.get()) IMAGE{2, width, height, 1, 3, static_cast<int32_t>(data), -1, 0,
                             {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}};
    return true;
}

bool Image::Convert(const PixelView& picture)
{
    if (!picture.IsValid()) {
        Release();
        return false;
    }
    // A block of the same size is reused uncleared, because the loops below overwrite every plane
    // byte.
    if (IsEmpty() || !(Size() == zel::fzmodule::Size{picture.width, picture.height})) {
        if (!_Create(picture.width, picture.height)) {
            return false;
        }
    }
    // For 4 x 2 pixels a plane has 8 bytes: green starts 8 bytes after red, blue 16, and pixel (1,
    // 1) is at index 5 of each.
    const size_t plane = static_cast<size_t>(picture.width) * picture.height;
    unsigned char* red = mBlock.get() + sizeof(IMAGE);
    unsigned char* green = red + plane;
    unsigned char* blue = green + plane;
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* p = picture.bits + static_cast<ptrdiff_t>(y) * picture.stride;
        const size_t row = static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x, p += 4) {
            blue[row + x] = p[0];
            green[row + x] = p[1];
            red[row + x] = p[2];
        }
    }
    return true;
}

bool Image::Convert(const tools::graphic::dib& dib)
{
    return Convert(PixelView{dib.Bits(), dib.Width(), dib.Height(), dib.Stride()});
}

bool Image::Convert(tools::direct2d::wic& picture)
{
    if (picture.IsEmpty()) {
        Release();
        return false;
    }
    try {
        // The lock lives until the conversion has returned, so the view's pointer stays valid
        // throughout.
        tools::direct2d::wic::lock lock(picture, tools::direct2d::wic::lock::read);
        return Convert(PixelView{lock.Bits(), lock.Width(), lock.Height(), lock.Stride()});
    } catch (const tools::exception&) {
        Release();
        return false;
    }
}

}  // namespace zel::fzmodule::image
