/*
 * Builds an arc from three points and measures it. Both ways of construction end in the same
 * state, a start angle plus a sweep through increasing angles, which length, area and the angle
 * tests then work from. An input that gives no circle returns before mValid is set, and the
 * measures check that flag first.
 */
#include "tools/graphic/arc.h"

#include <cmath>
#include <numbers>

#include "tools/graphic/angle.h"
#include "tools/graphic/circle.h"

namespace zel::tools::graphic {

arc::arc(const pointd& a, const pointd& b, const pointd& c, int mode)
{
    if (mode == ThreePoints) {
        circle k;
        if (!k.Set(a, c, b))
            return;
        mCenter = k.Center();
        mRadius = k.Radius();
        mStart = a;
        mEnd = b;
        mStartAngle = angle::Get(mCenter, a);
        mSweep = angle::Normalize(angle::Get(mCenter, b) - mStartAngle);
        // The arc must pass the third point; otherwise it is the other one.
        if (angle::Normalize(angle::Get(mCenter, c) - mStartAngle) > mSweep)
            _Swap();
        mValid = true;
        return;
    }
    _FromCentre(a, b, c);
    if (!mValid)
        return;
    // A sweep of exactly 180 suits both modes and stays. When start and end lie in one direction
    // the sweep is 0, which Large turns into the full 360.
    if ((mode == Small && mSweep > 180.0) || (mode == Large && mSweep < 180.0))
        _Swap();
}

void arc::_FromCentre(const pointd& centre, const pointd& start, const pointd& end)
{
    const double r = centre.Distance(start);
    if (!(r > 0.0) || !std::isfinite(r))
        return;
    mCenter = centre;
    mRadius = r;
    mStart = start;
    mStartAngle = angle::Get(centre, start);
    const double e = angle::Get(centre, end);
    // Turning the rightmost point of the circle by e puts the end on the rim, whatever the
    // distance of the given end from the centre.
    mEnd = pointd(centre.x + r, centre.y).Rotation(e, centre);
    mSweep = angle::Normalize(e - mStartAngle);
    mValid = true;
}

// Switches to the complementary arc by starting at the old end: start 30 with sweep 100 becomes
// start 130 with sweep 260. The start angle has to move first, because it needs the old sweep.
void arc::_Swap()
{
    std::swap(mStart, mEnd);
    mStartAngle = angle::Normalize(mStartAngle + mSweep);
    mSweep = 360.0 - mSweep;
}

double arc::Length(bool close) const
{
    if (!mValid)
        return 0.0;
    double length = mRadius * mSweep * std::numbers::pi / 180.0;
    if (close && mSweep < 360.0)
        length += mStart.Distance(mEnd);
    return length;
}

double arc::Area() const
{
    if (!mValid)
        return 0.0;
    const double t = mSweep * std::numbers::pi / 180.0;
    // Sector minus triangle. Beyond 180 degrees the sine is negative, so the triangle is added
    // instead.
    return mRadius * mRadius * (t - std::sin(t)) / 2.0;
}

bool arc::IsContainAngle(double degrees) const
{
    if (!mValid)
        return false;
    if (mSweep >= 360.0)
        return true;
    const double d = angle::Normalize(degrees - mStartAngle);
    const double eps = 1e-9;
    // A direction a rounding error before the start normalises to almost 360 instead of 0, hence
    // the second test.
    return d <= mSweep + eps || d >= 360.0 - eps;
}

bool arc::IsContainAngle(const pointd& p) const
{
    return IsContainAngle(angle::Get(mCenter, p));
}

}  // namespace zel::tools::graphic
