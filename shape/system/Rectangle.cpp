/*
 * Keeps a box of two corner points in view pixels for drawing, hit testing and reshaping. Showing
 * it rebuilds the centred square, so a reshaped box lasts only until it is next shown. _Reset and
 * Transform both end in _UpdatePoint, which refreshes the grips.
 */
#include "shape/system/Rectangle.h"

#include <algorithm>

#include "interface/IShapeProperty.h"
#include "shape/base/Tracker.h"
#include "shape/comment/Rectangle.h"
#include "shape/comment/Square.h"

namespace zel::shape::system {

Rectangle::Rectangle() : Shape(eSystemRectangle, new IRectProperty)
{
    mPoints.Size(2);
    mVisible = false;
}

void Rectangle::_Reset()
{
    const tools::direct2d::sizef size = _ViewSize();
    const double w = size.width;
    const double h = size.height;
    // Half the side, taken from the width for both axes: a view of 800 x 600 gives 100, so the
    // corners are (300, 200) and (500, 400).
    const double half = w * 0.25 * 0.5;
    mPoints.Size(2);
    mPoints[0] = pointd(w / 2 - half, h / 2 - half);
    mPoints[1] = pointd(w / 2 + half, h / 2 + half);
    _UpdatePoint();
}

void Rectangle::Visible(bool visible)
{
    mVisible = visible;
    if (visible)
        _Reset();
}

void Rectangle::Render(IPainter* painter)
{
    comment::Rectangle::_RenderBox(painter, *static_cast<const IRectProperty*>(mProperty.Get()), mPoints[0],
                                   mPoints[1]);
}

base::Shape* Rectangle::HitTest(const pointd& p)
{
    return comment::Rectangle::_HitBox(p, mPoints[0], mPoints[1], _HitTestMarginLine()) ? this : nullptr;
}

void Rectangle::Transform(const IDrag::Param& param)
{
    if (!mTracker)
        return;
    comment::Square::_Reshape(mTracker->Select(), param.mDrag, mPoints[0], mPoints[1]);
    // A grip dragged past the opposite side can swap the corners; the clamps below need point 0 to
    // be top-left.
    _NormalizeRect(mPoints[0], mPoints[1]);
    mPoints[0].x = std::max(mPoints[0].x, 0.0);
    mPoints[0].y = std::max(mPoints[0].y, 0.0);
    mPoints[1].x = std::min(mPoints[1].x, static_cast<double>(param.mSize.width) - 1.0);
    mPoints[1].y = std::min(mPoints[1].y, static_cast<double>(param.mSize.height) - 1.0);
    _UpdatePoint();
}

}  // namespace zel::shape::system
