/*
 * Corrects shading by splitting the locked picture into planes, averaging them with the two
 * factors and saving them back through the same view.
 */
#include "interface/filter/IShadingFilter.h"

#include "imaging/filter/hls.h"

namespace zel {

using tools::direct2d::wic;

IShadingFilter::IShadingFilter() : IImageFilter(eShading) {}
IShadingFilter::~IShadingFilter() = default;

void IShadingFilter::Exec(wic& image)
{
    if ((mLow == 1.0f && mHigh == 1.0f) || image.IsEmpty())
        return;
    wic::lock pixels(image, wic::lock::both);
    imaging::dib view(pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Stride());
    imaging::filter::hls planes(view);
    planes.Average2(mLow, mHigh);
    planes.Save(view);
}

tools::string IShadingFilter::String()
{
    // Factors are shown as steps below 1: 1.0 reads as 0, 0.7 as 3.
    return tools::string::Formatter(L"%s:%.0f,%s:%.0f", _Lookup(L"レベル(低)"), 10.0f - 10.0f * mLow,
                                    _Lookup(L"レベル(高)"), 10.0f - 10.0f * mHigh);
}

}  // namespace zel
