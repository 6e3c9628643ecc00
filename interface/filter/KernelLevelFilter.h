#pragma once

#include "interface/filter/IImageFilter.h"

namespace zel {

// The base of the filters set by a level from 1 to 3 that picks a kernel of size
// 2 x level + 1 (3, 5, 7, the sizes the kernels have); any other level leaves the picture as
// it is.
class KernelLevelFilter : public IImageFilter {
public:
    static constexpr int kMaxLevel = 3;

    using IImageFilter::IImageFilter;

    // The level's text; empty for a level outside 1 to 3.
    tools::string String() override { return tools::string(_LevelString(mLevel)); }

    int& Level() { return mLevel; }

protected:
    // The kernel size of the level; 0 for a level the kernels do not handle, which would
    // write nothing into the new picture.
    int _KernelSize() const { return mLevel >= 1 && mLevel <= kMaxLevel ? 2 * mLevel + 1 : 0; }

private:
    int mLevel = 1;
};

}  // namespace zel
