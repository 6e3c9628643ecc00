/*
 * Greys the picture in place from one byte of each pixel and, in the same pass, writes that byte
 * into a new picture the size of the region. Color(int) must select a channel before Exec, since
 * the filter starts without one. The new picture becomes the stored extract only once it is filled
 * and unlocked.
 */
#include "interface/filter/IColorFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

using tools::direct2d::wic;

IColorFilter::IColorFilter() : IImageFilter(eColor) {}
IColorFilter::~IColorFilter() = default;

void IColorFilter::Color(int code)
{
    switch (code) {
    case 0:
        mChannel = -1;
        break;
    case 1:
        mChannel = 2;
        break;
    case 2:
        mChannel = 1;
        break;
    case 3:
        mChannel = 0;
        break;
    default:
        break;
    }
}

int IColorFilter::Color() const
{
    switch (mChannel) {
    case -1:
        return 0;
    case 2:
        return 1;
    case 1:
        return 2;
    case 0:
        return 3;
    default:
        return -1;
    }
}

void IColorFilter::Exec(wic& image) { _Exec(image, filter_detail::Whole(image)); }

void IColorFilter::_Exec(wic& image, const tools::direct2d::rectf& area)
{
    // Released before the tests below, so an early return cannot leave the extract of an earlier
    // picture behind.
    mExtract.Release();
    // No channel (or a stray value): there is no byte of the pixel to read.
    if (mChannel < 0 || mChannel > 2 || image.IsEmpty())
        return;
    const filter_detail::region r(area, image.Width(), image.Height());
    if (r.Width() == 0 || r.Height() == 0)
        return;
    wic extract;
    extract.Create(static_cast<float>(r.Width()), static_cast<float>(r.Height()));
    {
        wic::lock out(extract, wic::lock::write);
        const int channel = mChannel;
        // The extracted picture is the region's size: its column and row count from the
        // region's corner.
        filter_detail::ForEachPixel(image, area, [&](unsigned char* p, int x, int y) {
            // With channel 2, a pixel of blue 10, green 20, red 30 becomes 30, 30, 30 in the
            // picture and 0, 0, 30 with alpha 255 in the extract.
            const unsigned char v = p[channel];
            p[0] = p[1] = p[2] = v;
            unsigned char* e = out.Bits() + static_cast<size_t>(out.Stride()) * static_cast<size_t>(y - r.top) +
                               static_cast<size_t>(x - r.left) * 4;
            e[0] = e[1] = e[2] = 0;
            e[3] = 255;
            e[channel] = v;
        });
    }
    mExtract = extract;
}

}  // namespace zel
