#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// Shading correction in the value/saturation/hue form of the picture: values far below and
// above the most frequent value are pulled toward it by Low() and Heigh(). With both at
// exactly 1 nothing is converted and the picture stays as it is.
class IShadingFilter : public IImageFilter {
public:
    IShadingFilter();
    IShadingFilter(const IShadingFilter&) = default;
    IShadingFilter& operator=(const IShadingFilter&) = default;
    ~IShadingFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
    tools::string String() override;

    float& Low() { return mLow; }
    float& Heigh() { return mHigh; }

private:
    float mLow = 1.0f;
    float mHigh = 1.0f;
};

}  // namespace zel
