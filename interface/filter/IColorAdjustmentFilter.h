#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// Brightness, contrast and saturation, applied in the value/saturation/hue form of the
// picture. Each step runs only when its setting differs from its neutral value (brightness
// 1, contrast centre 128, saturation 1); the conversion itself always runs. The setting
// dialog edits the fields through the reference accessors.
class IColorAdjustmentFilter : public IImageFilter {
public:
    IColorAdjustmentFilter();
    IColorAdjustmentFilter(const IColorAdjustmentFilter&) = default;
    IColorAdjustmentFilter& operator=(const IColorAdjustmentFilter&) = default;
    ~IColorAdjustmentFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
    tools::string String() override;

    float& Brightness() { return mBrightness; }
    float& Contrast() { return mContrast; }  // the centre of the kept value range
    float& ContrastRange() { return mContrastRange; }
    float& Saturation() { return mSaturation; }

private:
    float mBrightness = 1.0f;
    float mContrast = 128.0f;
    float mContrastRange = 128.0f;
    float mSaturation = 1.0f;
};

}  // namespace zel
