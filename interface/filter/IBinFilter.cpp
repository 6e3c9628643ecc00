#include "interface/filter/IBinFilter.h"

#include "interface/filter/pixels.h"

namespace zel {

IBinFilter::IBinFilter() : IImageFilter(eBin, L"二値化") {}
IBinFilter::~IBinFilter() = default;

int IBinFilter::Brightness(const unsigned char* p)
{
    const float g = static_cast<float>(p[1]) * 0.586611f;
    const float b = static_cast<float>(p[0]) * 0.114478f;
    const float r = static_cast<float>(p[2]) * 0.298912f;
    const float sum = (g + b) + r;
    return static_cast<int>(sum) & 0xFF;
}

void IBinFilter::Exec(tools::direct2d::wic& image) { _Exec(image, filter_detail::Whole(image)); }

void IBinFilter::_Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& area)
{
    const int low = mMin;
    const int high = mMax;
    const bool reverse = mReverse;
    filter_detail::ForEachPixel(image, area, [=](unsigned char* p, int, int) {
        const int y = Brightness(p);
        bool inside = low <= y && y <= high;
        if (reverse)
            inside = !inside;
        p[0] = p[1] = p[2] = inside ? 255 : 0;
        p[3] = 255;
    });
}

}  // namespace zel
