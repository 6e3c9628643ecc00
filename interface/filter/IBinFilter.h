#pragma once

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

protected:
    // The region in picture pixels; its bounds are truncated and kept inside the picture.
    void _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& region);

    int mMin = 0;
    int mMax = 128;
    bool mReverse = false;
};

}  // namespace zel
