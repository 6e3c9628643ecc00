/*
 * Loads the picture into planes, changes brightness, contrast and saturation there in that order,
 * and saves the planes into a clone. The clone replaces the caller's handle only after its write
 * lock has ended.
 */
#include "interface/filter/IColorAdjustmentFilter.h"

#include "imaging/filter/hls.h"

namespace zel {

using tools::direct2d::wic;

IColorAdjustmentFilter::IColorAdjustmentFilter() : IImageFilter(eColorAdjustment) {}
IColorAdjustmentFilter::~IColorAdjustmentFilter() = default;


void IColorAdjustmentFilter::Exec(wic& image)
{
    if (image.IsEmpty())
        return;
    imaging::filter::hls planes;
    {
        wic::lock source(image, wic::lock::read);
        planes.Load(imaging::dib(source.Bits(), source.Width(), source.Height(), source.Stride()));
    }
    if (mBrightness != 1.0f)
        planes.L(mBrightness);
    if (mContrast != 128.0f) {
        // A centre of 40 with a range of 128 gives -24 to 104, cut to 0 to 104. The negated
        // comparisons also turn a NaN bound into 0 or 255.
        float low = mContrast - mContrastRange * 0.5f;
        if (!(low > 0.0f))
            low = 0.0f;
        float high = mContrast + mContrastRange * 0.5f;
        if (!(high < 255.0f))
            high = 255.0f;
        planes.Contrast(low, high);
    }
    if (mSaturation != 1.0f)
        planes.S(mSaturation);
    wic fresh = image.Clone();
    {
        wic::lock target(fresh, wic::lock::write);
        imaging::dib out(target.Bits(), target.Width(), target.Height(), target.Stride());
        planes.Save(out);
    }
    image = fresh;
}

tools::string IColorAdjustmentFilter::String()
{
    // The contrast is shown reversed: a centre of 100 reads 155.
    return tools::string::Formatter(L"%s:%.2f %s:%.0f %s:%.2f", _Lookup(L"明るさ"), mBrightness,
                                    _Lookup(L"コントラスト調整"), 255.0f - mContrast, _Lookup(L"彩度"),
                                    mSaturation);
}

}  // namespace zel
