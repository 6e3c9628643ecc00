#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// Colour inversion, in place: blue, green and red become 255 minus themselves and every
// pixel becomes opaque (alpha 255).
class IReverseColorFilter : public IImageFilter {
public:
    IReverseColorFilter();
    IReverseColorFilter(const IReverseColorFilter&) = default;
    IReverseColorFilter& operator=(const IReverseColorFilter&) = default;
    ~IReverseColorFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;
};

}  // namespace zel
