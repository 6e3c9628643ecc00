/*
 * Holds the circle as the two corners of a square box, with the same change applied to width and
 * height while plotting and reshaping. The hit test relies on that square, since it takes its
 * radius from half the width alone.
 */
#include "shape/comment/Circle.h"

#include <algorithm>
#include <cmath>

#include "shape/base/Tracker.h"

namespace zel::shape::comment {

Circle::Circle(const IPlot::Param& param) : Ellipse(eCommentCircle, param) {}

base::Shape* Circle::Plot(int index, const IPlot::Param& param)
{
    // The first point has no corner to square against. Later, with point 0 at (10, 10) and the
    // mouse at (50, 30), the smaller distance 20 puts the corner at (30, 30).
    if (mPoints.IsEmpty())
        return Shape::Plot(index, param);
    const pointd o = mPoints[0];
    const double s = std::min(std::fabs(param.mPoint.x - o.x), std::fabs(param.mPoint.y - o.y));
    IPlot::Param corner = param;
    corner.mPoint.x = static_cast<float>(param.mPoint.x > o.x ? o.x + s : o.x - s);
    corner.mPoint.y = static_cast<float>(param.mPoint.y > o.y ? o.y + s : o.y - s);
    return Shape::Plot(index, corner);
}

void Circle::Transform(const IDrag::Param& param)
{
    if (mPoints.Size() < 2 || !mTracker)
        return;
    const double dx = param.mDrag.width;
    const double dy = param.mDrag.height;
    pointd& p0 = mPoints[0];
    pointd& p1 = mPoints[1];
    // Each grip turns one drag component into equal changes of both sides. Grip 2 with dy = -10
    // turns (0, 0)-(100, 100) into (0, -10)-(110, 100), 110 by 110.
    switch (mTracker->Select()) {
        case 0:
        case 3: p0.Offset(dx, dx); break;
        case 1: p0.Offset(dy, dy); break;
        case 2: p0.y += dy; p1.x -= dy; break;
        case 4:
        case 7: p1.Offset(dx, dx); break;
        case 5: p0.x += dx; p1.y -= dx; break;
        case 6: p1.Offset(dy, dy); break;
        default: break;
    }
    // A drag past the opposite side can cross the corners, and HitTest needs p1 to the right of
    // the centre for a positive radius.
    _NormalizeRect(p0, p1);
    _UpdatePoint();
}

base::Shape* Circle::HitTest(const pointd& p)
{
    const float margin = _HitTestMarginLine();
    if (mPoints.Size() < 2 || !_InBox(p, margin))
        return nullptr;
    const pointd c((mPoints[0].x + mPoints[1].x) / 2.0, (mPoints[0].y + mPoints[1].y) / 2.0);
    const double r = mPoints[1].x - c.x;
    return c.Distance(p) <= r + margin ? this : nullptr;
}

void Circle::_SetGrip()
{
    base::Tracker::Set8(mTracker);
    if (!mTracker)
        return;
    auto& grips = mTracker->Grip();
    for (int i = 0; i < grips.Size(); ++i)
        grips[i].mCursor = i == 2 || i == 5 ? base::Grip::eNeSw : base::Grip::eNwSe;
}

}  // namespace zel::shape::comment
