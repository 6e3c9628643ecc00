#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/types.h"

namespace zel {

// Binarisation by a grey range, in place: a pixel whose brightness Y lies from Min() to
// Max() (or outside, with Reverse()) becomes white, any other black; every pixel becomes
// opaque. Y = (green x 0.586611 + blue x 0.114478) + red x 0.298912 in single precision,
// truncated. The base of the hole-plug binarisation, which sets its own type id.
class IBinFilter : public IImageFilter {
public:
    IBinFilter();
    IBinFilter(const IBinFilter&) = default;
    IBinFilter& operator=(const IBinFilter&) = default;
    ~IBinFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;

    int& Min() { return mMin; }
    int& Max() { return mMax; }
    bool& Reverse() { return mReverse; }

    // The brightness the range is compared with.
    static int Brightness(const unsigned char* pixel);

    // The pixels that Exec with these limits turns black, as row-major bits: bit x % 64 of
    // word y * words + x / 64 is set for pixel (x, y) of the width x height block whose rows
    // start `stride` bytes apart. Every word of the block's rows is written, the bits past
    // its width cleared. For a caller that needs the black and white pixels but not the
    // picture: the same pixels as Exec on a copy, without the copy.
    static void SelectBlack(uint64_t* bits, size_t words, const unsigned char* pixels, ptrdiff_t stride,
                            int width, int height, int min, int max, bool reverse);

protected:
    // The region in picture pixels; its bounds are truncated and kept inside the picture.
    void _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& region);

    int mMin = 0;
    int mMax = 128;
    bool mReverse = false;
};

}  // namespace zel
