#pragma once

#include <utility>

#include "tools/graphic/pointd.h"
#include "tools/graphic/rectd.h"

namespace zel::tools::graphic {

// A circle in the coordinates of its points (pixels, y down). It is valid while its radius is
// positive and finite; an invalid circle keeps its centre and has radius 0.
class circle {
public:
    circle() = default;
    // The circle about centre through on.
    circle(const pointd& centre, const pointd& on) { Set(centre, on); }

    // The circle about centre through on; false (and invalid) when the two points coincide.
    bool Set(const pointd& centre, const pointd& on);
    // The circle through three points; false when they lie on one line or two coincide, and
    // the circle is then invalid with its centre at b.
    bool Set(const pointd& a, const pointd& b, const pointd& c);

    bool IsValid() const { return mRadius > 0.0; }
    const pointd& Center() const { return mCenter; }
    double Radius() const { return mRadius; }
    // The bounding square; an invalid circle gives the empty rectangle at its centre.
    rectd Rect() const;

    // The two points across the gap between two circles, on the line through their centres
    // (along +x when the centres coincide), first on a, second on b:
    // - apart or overlapping: the point of a facing b and the point of b facing a, so their
    //   distance is |d - ra - rb| (the gap, or the depth of the overlap);
    // - one inside the other (concentric included): the nearest points of the two rims, on
    //   the same side, so their distance is the width of the ring between them.
    // An invalid circle takes part with radius 0 (its centre).
    static std::pair<pointd, pointd> BetweenPoint(const circle& a, const circle& b);

private:
    pointd mCenter;
    double mRadius = 0.0;
};

}  // namespace zel::tools::graphic
