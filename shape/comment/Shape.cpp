/*
 * Edits the point list for the comment shapes: plotting sets or appends a point, cancelling drops
 * the last one, moving shifts them all. Each of these ends in the virtual _UpdatePoint, where a
 * class brings its grips and other derived data in line with the points.
 */
#include "shape/comment/Shape.h"

#include "interface/IShapeProperty.h"
#include "shape/base/Plane.h"

namespace zel::shape::comment {

Shape::Shape(IShape::eType type, IShapeProperty* property) : NormalShape(type, property) {}

base::Shape* Shape::Plot(int index, const IPlot::Param& param)
{
    mConstruction = true;
    const pointd p(param.mPoint.x, param.mPoint.y);
    // An existing index is overwritten, so a point can be placed again and again. With PlotMax at
    // 1 and two points, index 2 is ignored.
    if (index >= 0 && index < mPoints.Size())
        mPoints[index] = p;
    else if (PlotMax() == -1 || index < PlotMax())
        mPoints.Add(p);
    _UpdatePoint();
    return nullptr;
}

base::Shape* Shape::EndCreate()
{
    mConstruction = false;
    return this;
}

void Shape::CancelPlot(const ability::Parameter&)
{
    if (!mPoints.IsEmpty())
        mPoints.Size(mPoints.Size() - 1);
    _UpdatePoint();
}

void Shape::Move(const IDrag::Param& param)
{
    for (int i = 0; i < mPoints.Size(); ++i)
        mPoints[i].Offset(param.mDrag.width, param.mDrag.height);
    _UpdatePoint();
}

void Shape::Destroy()
{
    if (!mParent)
        return;
    auto shapes = mParent->List();  // shares the plane's set: removing deletes this shape
    // Must stay the last statement, as no member may be touched afterwards.
    shapes.Remove(this);
}

float Shape::_Width() const
{
    const IShapeProperty* property = mProperty.Get();
    return property ? property->mWidth : 0.0f;
}

}  // namespace zel::shape::comment
