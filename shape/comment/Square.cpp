/*
 * Keeps a box as two opposite corners through creation, reshaping and assignment. The constructor
 * puts both corners on the click, plotting moves the second, and EndCreate settles the box.
 * Transform then applies the held grip's drag. The grips are placed from the corners, so each
 * later change of the corners ends with _UpdatePoint.
 */
#include "shape/comment/Square.h"

#include <algorithm>
#include <cmath>

#include "interface/ICameraView.h"
#include "shape/base/Geometry.h"
#include "shape/base/Plane.h"
#include "shape/base/Tracker.h"

namespace zel::shape::comment {

using tools::direct2d::rectf;
using tools::direct2d::sizef;

Square::Square(IShape::eType type, IShapeProperty* property, const IPlot::Param& param)
    : Shape(type, property)
{
    const pointd p(param.mPoint.x, param.mPoint.y);
    mPoints.Add(p);
    // Gives Plot a point to overwrite at index 1, which it would not append with PlotMax at 1.
    mPoints.Add(p);
}

base::Shape* Square::EndCreate()
{
    if (mPoints.Size() >= 2) {
        const double dx = std::fabs(mPoints[1].x - mPoints[0].x);
        const double dy = std::fabs(mPoints[1].y - mPoints[0].y);
        // The longer side decides: 4 by 4 becomes the default box, while 3 by 40 stays as drawn.
        if (5.0 > std::max(dx, dy)) {
            _DefaultBox();
        } else {
            _NormalizeRect(mPoints[0], mPoints[1]);
            _UpdatePoint();
        }
    }
    mConstruction = false;
    return this;
}

void Square::_DefaultBox()
{
    const sizef s = DefaultSize();
    const pointd c = mPoints[0];
    pointd p0(c.x - s.width / 2.0, c.y - s.height / 2.0);
    pointd p1(c.x + s.width / 2.0, c.y + s.height / 2.0);
    // A click at (30, 200) with the default size gives (-40, 150) to (100, 250) before clamping.
    // Without a view to ask for its size, the box stays centred on the click.
    if (mParent && mParent->CameraView() && mParent->CameraView()->Presenter())
        algorithm::ClampBox(p0, p1, mParent->Size());
    mPoints[0] = p0;
    mPoints[1] = p1;
    _UpdatePoint();
}

void Square::_Reshape(int grip, const sizef& drag, pointd& p0, pointd& p1)
{
    const double dx = drag.width;
    const double dy = drag.height;
    // Grips 0 to 2 are the top row, 3 and 4 the left and right edges, 5 to 7 the bottom row. Grip
    // 2 dragged by (10, -5) turns (20, 20)-(60, 50) into (20, 15)-(70, 50).
    switch (grip) {
        case 0: p0.Offset(dx, dy); break;
        case 1: p0.y += dy; break;
        case 2: p0.y += dy; p1.x += dx; break;
        case 3: p0.x += dx; break;
        case 4: p1.x += dx; break;
        case 5: p0.x += dx; p1.y += dy; break;
        case 6: p1.y += dy; break;
        case 7: p1.Offset(dx, dy); break;
        default: break;
    }
}

void Square::Transform(const IDrag::Param& param)
{
    if (mPoints.Size() < 2 || !mTracker)
        return;
    _Reshape(mTracker->Select(), param.mDrag, mPoints[0], mPoints[1]);
    // An edge dragged past the opposite one crosses the corners, and the next _Reshape counts on
    // point 0 being the top-left.
    _NormalizeRect(mPoints[0], mPoints[1]);
    _UpdatePoint();
}

rectf Square::Rect()
{
    return _OutsideRect(0.0f);
}

void Square::Rect(const rectf& r)
{
    mPoints.Size(2);
    mPoints[0] = pointd(r.left, r.top);
    mPoints[1] = pointd(r.right, r.bottom);
    _UpdatePoint();
}

void Square::_UpdateTracker()
{
    if (mTracker && mPoints.Size() >= 2)
        base::Tracker::Update8(mTracker, mPoints[0], mPoints[1]);
}

void Square::_SetGrip()
{
    base::Tracker::Set8(mTracker);
}

bool Square::_InBox(const pointd& p, float margin)
{
    const rectf r = _OutsideRect(margin);
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

}  // namespace zel::shape::comment
