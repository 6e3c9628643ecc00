/*
 * Finds circles from points and the facing points of two circles. Both Set forms mark failure by a
 * radius of 0, which is what IsValid tests, and BetweenPoint needs no special case for such a
 * circle because a zero radius reduces its rim to the centre.
 */
#include "tools/graphic/circle.h"

#include <cmath>

namespace zel::tools::graphic {

bool circle::Set(const pointd& centre, const pointd& on)
{
    mCenter = centre;
    mRadius = centre.Distance(on);
    if (!std::isfinite(mRadius))
        mRadius = 0.0;
    return IsValid();
}

bool circle::Set(const pointd& a, const pointd& b, const pointd& c)
{
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double acx = c.x - a.x, acy = c.y - a.y;
    const double cross = abx * acy - aby * acx;
    const double lab = std::hypot(abx, aby), lac = std::hypot(acx, acy);
    // cross is lab * lac times the sine of the angle at a, so comparing it with the product of the
    // lengths makes the test for a straight line independent of scale.
    if (lab == 0.0 || lac == 0.0 || b == c || std::fabs(cross) <= 1e-12 * lab * lac) {
        mCenter = b;
        mRadius = 0.0;
        return false;
    }
    // Circumcentre relative to a.
    const double d = 2.0 * cross;
    // For a (0, 0), b (4, 0), c (0, 2): cross is 8, d is 16, ab2 is 16 and ac2 is 4, which gives
    // the centre (2, 1) and a radius of sqrt(5).
    const double ab2 = abx * abx + aby * aby, ac2 = acx * acx + acy * acy;
    const double ux = (acy * ab2 - aby * ac2) / d;
    const double uy = (abx * ac2 - acx * ab2) / d;
    mCenter = pointd(a.x + ux, a.y + uy);
    mRadius = std::hypot(ux, uy);
    // The squares can overflow for very large coordinates even when the points are finite.
    if (!std::isfinite(mRadius) || !std::isfinite(mCenter.x) || !std::isfinite(mCenter.y)) {
        mCenter = b;
        mRadius = 0.0;
        return false;
    }
    return IsValid();
}

rectd circle::Rect() const
{
    return rectd(mCenter.x - mRadius, mCenter.y - mRadius, mCenter.x + mRadius, mCenter.y + mRadius);
}

std::pair<pointd, pointd> circle::BetweenPoint(const circle& a, const circle& b)
{
    const double ra = a.mRadius, rb = b.mRadius;
    const double dx = b.mCenter.x - a.mCenter.x, dy = b.mCenter.y - a.mCenter.y;
    const double d = std::hypot(dx, dy);
    double ux = 1.0, uy = 0.0;
    if (d > 0.0) {
        ux = dx / d;
        uy = dy / d;
    }
    const pointd& ca = a.mCenter;
    const pointd& cb = b.mCenter;
    // Equal concentric circles also land here, so both results are the same rim point on the +x
    // side.
    if (ra >= rb && d + rb <= ra) {
        // b inside a: both rims on the side of b's centre seen from a's.
        return {pointd(ca.x + ra * ux, ca.y + ra * uy), pointd(cb.x + rb * ux, cb.y + rb * uy)};
    }
    if (rb > ra && d + ra <= rb) {
        // a inside b: both rims on the side away from b's centre.
        return {pointd(ca.x - ra * ux, ca.y - ra * uy), pointd(cb.x - rb * ux, cb.y - rb * uy)};
    }
    // Radii 3 and 2 with centres 10 apart along x give points at 3 and 8, a gap of 5. With centres
    // 4 apart they are at 3 and 2, an overlap of 1.
    return {pointd(ca.x + ra * ux, ca.y + ra * uy), pointd(cb.x - rb * ux, cb.y - rb * uy)};
}

}  // namespace zel::tools::graphic
