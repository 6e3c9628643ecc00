#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// Grey scale: blue, green and red of each pixel become its grey value; alpha is kept.
class IGrayScaleFilter : public IImageFilter {
public:
    IGrayScaleFilter();
    IGrayScaleFilter(const IGrayScaleFilter&) = default;
    IGrayScaleFilter& operator=(const IGrayScaleFilter&) = default;
    ~IGrayScaleFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
};

}  // namespace zel
