#pragma once

#include "interface/filter/IImageFilter.h"
#include "tools/direct2d/types.h"

namespace zel {

// Gradation, in place on blue, green and red (alpha kept): level 0 splits each channel at
// 128 into 0 and 255; level L from 1 to 7 rounds each channel to a multiple of 256 / 2^L
// (half up, at most 255). Any other level leaves the picture as it is.
class IGradationFilter : public IImageFilter {
public:
    static constexpr int kMaxLevel = 7;

    IGradationFilter();
    IGradationFilter(const IGradationFilter&) = default;
    IGradationFilter& operator=(const IGradationFilter&) = default;
    ~IGradationFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
    tools::string String() override;

    int& Level() { return mLevel; }

protected:
    // One channel value c rounded to the quantum q (a remainder of 0 when q is 0).
    static int _Calc(int q, int c);
    void _Exec(tools::direct2d::wic& image, const tools::direct2d::rectf& region);

private:
    int mLevel = 4;
};

}  // namespace zel
