#pragma once

#include "interface/filter/KernelLevelFilter.h"

namespace zel {

// Edge enhancement: an unsharp mask made from a Gaussian of size 2 x level + 1. Levels 1 to
// 3 (sizes 3, 5, 7, the sizes the kernels have) are applied; any other level leaves the
// picture as it is.
class IEdgeFilter : public KernelLevelFilter {
public:
    IEdgeFilter();
    IEdgeFilter(const IEdgeFilter&) = default;
    IEdgeFilter& operator=(const IEdgeFilter&) = default;
    ~IEdgeFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
};

}  // namespace zel
