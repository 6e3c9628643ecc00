/*
 * Draws and hit-tests a chain of points joined by straight segments, and lets a single point
 * follow the drag of its grip. The open and the closed form share the same helpers; the closed
 * flag adds the segment from the last point back to the first. A hit is decided in two stages with
 * one margin: the box of the points first, then the segments one by one.
 */
#include "shape/comment/Polyline.h"

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Geometry.h"
#include "shape/base/Tracker.h"
#include "shape/comment/Line.h"

namespace zel::shape::comment {

Polyline::Polyline(const IPlot::Param& param) : Polyline(eCommentPolyline, new IShapeProperty, param) {}

Polyline::Polyline(IShape::eType type, IShapeProperty* property, const IPlot::Param& param)
    : Shape(type, property)
{
    // With the click stored as point 0, index 1 is the first that Plot appends.
    mPoints.Add(pointd(param.mPoint.x, param.mPoint.y));
}

void Polyline::_RenderSegments(IPainter* painter, bool closed)
{
    const int n = mPoints.Size();
    if (n < 2)
        return;
    const IShapeProperty& property = *mProperty;
    const tools::direct2d::brush b = painter->Target().CreateSolidBrush(property.mColor);
    for (int i = 0; i + 1 < n; ++i)
        painter->Line(_F(mPoints[i]), _F(mPoints[i + 1]), b, property.mWidth, property.mDash);
    if (closed)
        painter->Line(_F(mPoints[n - 1]), _F(mPoints[0]), b, property.mWidth, property.mDash);
}

void Polyline::Render(IPainter* painter)
{
    _RenderSegments(painter, false);
}

bool Polyline::_InBox(const pointd& p, float margin)
{
    const tools::direct2d::rectf r = _OutsideRect(margin);
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    // Half-open on both axes: with left 5 and right 25, x = 5 is in and x = 25 is out.
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

bool Polyline::_HitSegments(const pointd& p, float margin, bool closed) const
{
    const int n = mPoints.Size();
    for (int i = 0; i + 1 < n; ++i)
        if (algorithm::HitTestLine(p, mPoints[i], mPoints[i + 1], margin))
            return true;
    // With two points the closing segment would be the first one again, so it counts only from
    // three points on; with four it joins points 3 and 0.
    return closed && n > 2 && algorithm::HitTestLine(p, mPoints[n - 1], mPoints[0], margin);
}

base::Shape* Polyline::HitTest(const pointd& p)
{
    const float margin = _HitTestMarginLine();
    if (!_InBox(p, margin))
        return nullptr;
    return _HitSegments(p, margin, false) ? this : nullptr;
}

void Polyline::Transform(const IDrag::Param& param)
{
    if (Line::_MoveHeldPoint(mTracker, mPoints, param))
        _UpdatePoint();
}

}  // namespace zel::shape::comment
