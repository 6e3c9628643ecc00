/*
 * Compares each pixel with the list of picked colours and repaints it in place according to the
 * outcome. _Exec makes the pass over the region and asks _Check about each pixel; the reverse and
 * binarisation flags then decide what is written. With an empty list nothing matches, so without
 * reverse the whole region is marked.
 */
#include "interface/filter/IColorPickupFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

using filter_detail::ColorByte;
using tools::direct2d::color;

IColorPickupFilter::IColorPickupFilter() : IImageFilter(eColorPickup) {}

IColorPickupFilter::IColorPickupFilter(const IColorPickupFilter& other)
    : IImageFilter(other), mBackColor(other.mBackColor), mRangeR(other.mRangeR), mRangeG(other.mRangeG),
      mRangeB(other.mRangeB), mReverse(other.mReverse), mBinarization(other.mBinarization) {}

IColorPickupFilter& IColorPickupFilter::operator=(const IColorPickupFilter& other)
{
    // Without this test, assigning a filter to itself would lose its picked colours.
    if (this == &other)
        return *this;
    IImageFilter::operator=(other);
    mColor = tools::container::array<color>();
    mBackColor = other.mBackColor;
    mRangeR = other.mRangeR;
    mRangeG = other.mRangeG;
    mRangeB = other.mRangeB;
    mReverse = other.mReverse;
    mBinarization = other.mBinarization;
    return *this;
}

IColorPickupFilter::~IColorPickupFilter() = default;

bool IColorPickupFilter::_Check(const unsigned char* p) const
{
    for (int i = 0; i < mColor.Size(); ++i) {
        const color& c = mColor[i];
        // The bounds are computed as int and may leave 0 to 255 without wrapping: a picked blue of
        // 30 with range 64 accepts -34 to 94, in effect 0 to 94. A negative range matches nothing.
        const int b = ColorByte(c.b);
        const int g = ColorByte(c.g);
        const int r = ColorByte(c.r);
        if (b - mRangeB <= p[0] && p[0] <= b + mRangeB && g - mRangeG <= p[1] && p[1] <= g + mRangeG &&
            r - mRangeR <= p[2] && p[2] <= r + mRangeR)
            return true;
    }
    return false;
}

void IColorPickupFilter::Exec(tools::direct2d::wic& image) { _Exec(image, filter_detail::Whole(image)); }

void IColorPickupFilter::_Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& area)
{
    // Converted once for the whole pass; the alpha of the back colour is not used.
    const unsigned char back[4] = {ColorByte(mBackColor.b), ColorByte(mBackColor.g), ColorByte(mBackColor.r), 255};
    filter_detail::ForEachPixel(image, area, [&](unsigned char* p, int, int) {
        const bool match = _Check(p);
        const bool marked = mReverse ? match : !match;
        if (mBinarization) {
            p[0] = p[1] = p[2] = marked ? 0 : 255;
            p[3] = 255;
        } else if (marked) {
            p[0] = back[0];
            p[1] = back[1];
            p[2] = back[2];
            p[3] = back[3];
        }
    });
}

}  // namespace zel
