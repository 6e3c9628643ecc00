/*
 * Paints and hit-tests a box given by two opposite corners. The work sits in static functions that
 * get the record and the corners as arguments, so that Text can use them without being a
 * Rectangle. The members only make sure that both corners exist, then pass on their own.
 */
#include "shape/comment/Rectangle.h"

#include <algorithm>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"

namespace zel::shape::comment {

using tools::direct2d::antialias_mode;
using tools::direct2d::rectf;
using tools::direct2d::target;

Rectangle::Rectangle(const IPlot::Param& param) : Square(eCommentRectangle, new IRectProperty, param) {}

void Rectangle::_RenderBox(IPainter* painter, const IRectProperty& property, const pointd& p0,
                           const pointd& p1)
{
    const tools::direct2d::brush line = painter->Target().CreateSolidBrush(property.mColor);
    const tools::direct2d::brush fill = painter->Target().CreateSolidBrush(property.mBackColor);
    // Has to be a named object: a temporary would be gone before the Rectangle call below.
    target::antialias aliased(&painter->Target(), antialias_mode::aliased);
    painter->Rectangle(rectf(static_cast<float>(p0.x), static_cast<float>(p0.y), static_cast<float>(p1.x),
                             static_cast<float>(p1.y)),
                       line, fill, property.mWidth, property.mDash);
}

bool Rectangle::_HitBox(const pointd& p, const pointd& p0, const pointd& p1, float margin)
{
    // The corners may come in either order, as they do while the box is being drawn: x of 30 and
    // 10 with a margin of 5 give 5 <= x < 35.
    const double left = std::min(p0.x, p1.x) - margin;
    const double right = std::max(p0.x, p1.x) + margin;
    const double top = std::min(p0.y, p1.y) - margin;
    const double bottom = std::max(p0.y, p1.y) + margin;
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
}

void Rectangle::Render(IPainter* painter)
{
    if (mPoints.Size() < 2)
        return;
    // The cast is unchecked and relies on the constructor having made the record an IRectProperty.
    _RenderBox(painter, *static_cast<const IRectProperty*>(mProperty.Get()), mPoints[0], mPoints[1]);
}

base::Shape* Rectangle::HitTest(const pointd& p)
{
    if (mPoints.Size() < 2)
        return nullptr;
    return _HitBox(p, mPoints[0], mPoints[1], _HitTestMarginLine()) ? this : nullptr;
}

}  // namespace zel::shape::comment
