#pragma once

#include "interface/container/array.h"
#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/types.h"

namespace zel {

// Colour pick-up, in place: a pixel matches when it lies, channel by channel, within the
// ranges of one of the picked colours. Without Reverse() the pixels that match none are
// marked, with it the matching ones. With Binarization() marked pixels become black and the
// others white (all opaque); without it marked pixels take the back colour (opaque) and the
// others stay as they are.
class IColorPickupFilter : public IImageFilter {
public:
    IColorPickupFilter();
    // The copy takes the settings but starts with an empty colour list of its own.
    IColorPickupFilter(const IColorPickupFilter& other);
    // The same; the colour list becomes a new empty one (a list shared with another handle
    // is left to it).
    IColorPickupFilter& operator=(const IColorPickupFilter& other);
    ~IColorPickupFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;

    tools::container::array<tools::direct2d::color>& Color() { return mColor; }
    tools::direct2d::color& BackColor() { return mBackColor; }
    int& RangeR() { return mRangeR; }
    int& RangeG() { return mRangeG; }
    int& RangeB() { return mRangeB; }
    bool& Reverse() { return mReverse; }
    bool& Binarization() { return mBinarization; }

protected:
    // True when the pixel (blue byte first) matches a colour of the list; false for an
    // empty list.
    bool _Check(const unsigned char* pixel) const;
    void _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& region);

private:
    tools::container::array<tools::direct2d::color> mColor;
    tools::direct2d::color mBackColor{0.0f, 0.0f, 0.0f, 1.0f};
    int mRangeR = 64;
    int mRangeG = 64;
    int mRangeB = 64;
    bool mReverse = false;
    bool mBinarization = false;
};

}  // namespace zel
