#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// A snapshot point of a chain: keeps an independent copy of the picture as it is at this
// point and changes nothing.
class ISaveFilter : public IImageFilter {
public:
    ISaveFilter();
    ISaveFilter(const ISaveFilter&) = default;
    ISaveFilter& operator=(const ISaveFilter&) = default;
    ~ISaveFilter() override;

    IImageFilter* Clone() const override { return _CloneOf(*this); }

    void Exec(tools::direct2d::wic& image) override;

    // A handle on the snapshot (empty before the first Exec).
    tools::direct2d::wic Image() const { return mImage; }

private:
    tools::direct2d::wic mImage;
};

}  // namespace zel
