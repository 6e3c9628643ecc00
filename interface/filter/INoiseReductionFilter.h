#pragma once

#include "interface/filter/KernelLevelFilter.h"

namespace zel {

// Noise reduction: a median of size 2 x level + 1. Levels 1 to 3 (sizes 3, 5, 7, the sizes
// the kernels have) are applied; any other level leaves the picture as it is.
class INoiseReductionFilter : public KernelLevelFilter {
public:
    INoiseReductionFilter();
    INoiseReductionFilter(const INoiseReductionFilter&) = default;
    INoiseReductionFilter& operator=(const INoiseReductionFilter&) = default;
    ~INoiseReductionFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
};

}  // namespace zel
