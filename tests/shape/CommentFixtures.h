#pragma once

// Plot and drag parameters for the comment tests, in view pixels of an 800 x 600 view.

#include "shape/ability/IDrag.h"
#include "shape/ability/IPlot.h"

namespace zel::shape::test {

inline ability::IPlot::Param At(double x, double y)
{
    return ability::IPlot::Param(tools::direct2d::pointf(static_cast<float>(x), static_cast<float>(y)), nullptr,
                                 1.0, true, tools::graphic::pointd());
}

inline ability::IDrag::Param DragBy(double dx, double dy)
{
    ability::IDrag::Param p;
    p.mDrag = tools::direct2d::sizef(static_cast<float>(dx), static_cast<float>(dy));
    p.mSize = tools::direct2d::sizef(800, 600);
    return p;
}

}  // namespace zel::shape::test
