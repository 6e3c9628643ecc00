#pragma once

#include "fzmodule/geometry.h"
#include "fzmodule/image/pixelview.h"
#include "fzmodule/patternsearch.h"
#include "tools/direct2d/wic.h"
#include "tools/graphic/dib.h"

#include <memory>

namespace zel::fzmodule::image {

// Holds the IMAGE block the pattern search reads: the 80-byte header, then the red,
// green and blue planes of width * height bytes each. Owns the block; not copied.
class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    virtual ~Image();

    // Converts a 32-bit picture (blue, green, red, alpha) into the three planes, making
    // the block anew when the size differs. False, and the holder empty, when the view is
    // not readable or memory cannot be had.
    bool Convert(const PixelView& picture);
    bool Convert(const tools::graphic::dib& dib);
    // Locks the picture for reading for the time of the conversion.
    bool Convert(tools::direct2d::wic& picture);

    IMAGE* FZImage() const { return reinterpret_cast<IMAGE*>(mBlock.get()); }
    bool IsEmpty() const { return mBlock == nullptr; }
    zel::fzmodule::Size Size() const;

    // Sets the pixel data to 0.
    void Clear();
    // Frees the block; the holder is empty.
    void Release();

protected:
    // Frees the old block and makes one for width x height with its header written; the
    // pixel data is not cleared. False, and the holder empty, when memory cannot be had.
    bool _Create(int width, int height);

private:
    std::unique_ptr<unsigned char[]> mBlock;
};

}  // namespace zel::fzmodule::image
