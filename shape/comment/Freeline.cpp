/*
 * Collects the mouse positions of a free-hand stroke as the points of a polyline.
 */
#include "shape/comment/Freeline.h"

#include "interface/IShapeProperty.h"

namespace zel::shape::comment {

Freeline::Freeline(const IPlot::Param& param) : Polyline(eCommentFreeline, new IShapeProperty, param) {}

base::Shape* Freeline::Plot(int index, const IPlot::Param& param)
{
    mConstruction = true;
    const pointd p(param.mPoint.x, param.mPoint.y);
    // With no points yet, index 0 also appends, so mPoints[0] is not touched on an empty list.
    if (index == 0 && !mPoints.IsEmpty())
        mPoints[0] = p;
    else
        mPoints.Add(p);
    _UpdatePoint();
    return nullptr;
}

}  // namespace zel::shape::comment
