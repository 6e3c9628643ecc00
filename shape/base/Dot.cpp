/*
 * Draws a small marker around a centre point and tells whether a position hits it. Set turns the
 * centre and the half size into two corners, and both Render and HitTest work from these stored
 * corners, so Set has to come first. The style changes only the drawing: a circle, a square or one
 * of two crosses all share the same square hit area.
 */
#include "shape/base/Dot.h"

#include "interface/IPainter.h"

namespace zel::shape::base {

using tools::direct2d::antialias_mode;
using tools::direct2d::pointf;
using tools::direct2d::rectf;
using tools::direct2d::target;

namespace {

pointf F(double x, double y)
{
    return pointf(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

void Dot::Set(const pointd& centre)
{
    // An unchanged centre keeps the stored corners, so a new half size takes effect only with the
    // next different centre.
    if (centre == mCenter)
        return;
    mCenter = centre;
    const double s = mHalfSize;
    // Both corners are moved by half a unit: centre (10, 10) and half size 3 give (6.5, 6.5) and
    // (12.5, 12.5).
    mCorner1 = pointd(centre.x - s - 0.5, centre.y - s - 0.5);
    mCorner2 = pointd(centre.x + s - 0.5, centre.y + s - 0.5);
}

void Dot::Render(IPainter* painter, brush& line, float width, dash_style dash, brush& fill)
{
    switch (mStyle) {
        case 0:
            painter->Ellipse(F(mCorner1.x, mCorner1.y), F(mCorner2.x, mCorner2.y), line, fill, width,
                             dash);
            break;
        case 1: {
            // Lives only within this case, so the aliased mode is limited to the square.
            target::antialias aliased(&painter->Target(), antialias_mode::aliased);
            painter->Rectangle(rectf(static_cast<float>(mCorner1.x), static_cast<float>(mCorner1.y),
                                     static_cast<float>(mCorner2.x), static_cast<float>(mCorner2.y)),
                               line, fill, width, dash);
            break;
        }
        case 2:
        case 3: _RenderCross(painter, line, width, dash); break;
        default: break;
    }
}

void Dot::_RenderCross(IPainter* painter, brush& line, float width, dash_style dash)
{
    if (mStyle == 2) {
        target::antialias aliased(&painter->Target(), antialias_mode::aliased);
        // The extra unit balances the shift of the corners: around 10 the arm runs from 6.5 to
        // 13.5, 3.5 to each side.
        painter->Line(F(mCorner1.x, mCenter.y), F(mCorner2.x + 1.0, mCenter.y), line, width, dash);
        painter->Line(F(mCenter.x, mCorner1.y), F(mCenter.x, mCorner2.y + 1.0), line, width, dash);
    } else if (mStyle == 3) {
        painter->Line(F(mCorner1.x, mCorner1.y), F(mCorner2.x, mCorner2.y), line, width, dash);
        painter->Line(F(mCorner1.x, mCorner2.y), F(mCorner2.x, mCorner1.y), line, width, dash);
    }
}

// The margin widens the square on each side, and the right and bottom limits are exclusive:
// corners 6.5 and 12.5 with margin 2 accept 4.5 up to but not including 14.5.
bool Dot::HitTest(const pointd& p, float margin) const
{
    const float left = static_cast<float>(mCorner1.x) - margin;
    const float top = static_cast<float>(mCorner1.y) - margin;
    const float right = static_cast<float>(mCorner2.x) + margin;
    const float bottom = static_cast<float>(mCorner2.y) + margin;
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    return left <= x && x < right && top <= y && y < bottom;
}

}  // namespace zel::shape::base
