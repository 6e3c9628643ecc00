/*
 * Computes and hit-tests the end mark of a line from a numbered style. Update places the points
 * around the tip using the style's length and half angle, and HitTest then checks the lines that
 * style consists of, so Update must have run for the current line first.
 */
#include "shape/base/Cap.h"

#include "shape/base/Geometry.h"
#include "tools/graphic/angle.h"

namespace zel::shape::base {

namespace {

struct StyleShape {
    double length;
    double halfAngle;
};

// Indexed by style: length, then half angle in degrees. Style 0 has no mark.
constexpr StyleShape kStyles[8] = {{0, 0},   {15, 20}, {20, 30}, {5, 90},
                                   {10, 90}, {15, 90}, {10, 45}, {20, 45}};

}  // namespace

double Cap::Length(int style)
{
    return style >= 0 && style < 8 ? kStyles[style].length : 0.0;
}

double Cap::HalfAngle(int style)
{
    return style >= 0 && style < 8 ? kStyles[style].halfAngle : 0.0;
}

void Cap::Update(const pointd& from, const pointd& tip)
{
    if (mStyle <= 0 || mStyle >= 8)
        return;
    const bool cross = mStyle >= 6;
    // The owner sizes the array; a short one would be written past its end.
    if (mPoints.Size() < (cross ? 5 : 3))
        return;
    const double a = tools::graphic::angle::Get(tip, from);
    const double h = HalfAngle(mStyle);
    // Lies at angle 0 from the tip; turned() rotates a copy of it.
    const pointd reach(tip.x + Length(mStyle), tip.y);
    auto turned = [&](double degrees) {
        pointd p = reach;
        p.Rotation(degrees, tip);
        return p;
    };
    mPoints[0] = tip;
    mPoints[1] = turned(a + h);
    mPoints[2] = turned(a - h);
    if (cross) {
        mPoints[3] = turned(a - h - 90.0);
        mPoints[4] = turned(a + h + 90.0);
    }
}

bool Cap::HitTest(const pointd& p, float margin) const
{
    using algorithm::HitTestLine;
    switch (mStyle) {
        case 1:
        case 2:
            return mPoints.Size() >= 3 &&
                   (HitTestLine(p, mPoints[0], mPoints[1], margin) ||
                    HitTestLine(p, mPoints[0], mPoints[2], margin));
        case 3:
        case 4:
        // The half angle is 90, so points 1 and 2 form a bar through the tip; style 3 makes it 10
        // long.
        case 5: return mPoints.Size() >= 3 && HitTestLine(p, mPoints[1], mPoints[2], margin);
        case 6:
        case 7:
            return mPoints.Size() >= 5 &&
                   (HitTestLine(p, mPoints[1], mPoints[3], margin) ||
                    HitTestLine(p, mPoints[2], mPoints[4], margin));
        default: return false;
    }
}

}  // namespace zel::shape::base
