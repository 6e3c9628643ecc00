#pragma once

#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// The infinite line through two points (also read as the segment or step from the first
// point to the second where a caller says so). Coordinates as the points' (pixels, y down).
class line {
public:
    // Kind of a line or of a step from a to b, compared exactly.
    enum eStatus {
        Oblique = 0,      // neither coordinate equal
        Vertical = 1,     // equal x, the y differ
        Horizontal = 2,   // equal y, the x differ
        Point = 3,        // both points equal: no direction
    };

    line() = default;
    line(const pointd& a, const pointd& b) : mStart(a), mEnd(b) {}

    const pointd& Start() const { return mStart; }
    const pointd& End() const { return mEnd; }

    int Status() const { return Status(mStart, mEnd); }
    static int Status(const pointd& a, const pointd& b);

    // y = Slope() * x + Intercept(). Both are 0 for a vertical line or a point: ask Status().
    double Slope() const;
    double Intercept() const;
    // The x of the line at height y; a horizontal line or a point gives the start's x.
    double X(double y) const;
    // The y of the line at x; a vertical line or a point gives the start's y.
    double Y(double x) const;

    // True when the directions agree to about 1e-12 relative; a line without direction
    // (Point) is parallel to every line, since it meets none in one point.
    bool IsParallel(const line& other) const;

    // Distance of p from the infinite line; from the start point when the line is a Point.
    double Distance(const pointd& p) const;

    // Distances between two points: Euclidean, |dx| and |dy|.
    static double Distance(const pointd& a, const pointd& b);
    static double DistanceHorz(const pointd& a, const pointd& b);
    static double DistanceVert(const pointd& a, const pointd& b);
    // The midpoint.
    static pointd Center(const pointd& a, const pointd& b);

    // The point of l nearest to q (the foot of the perpendicular); l's start for a Point.
    static pointd Intersection(const pointd& q, const line& l);
    // The crossing of two lines into out; false (out untouched) when they are parallel.
    static bool Intersection(const line& a, const line& b, pointd& out);

private:
    pointd mStart;
    pointd mEnd;
};

}  // namespace zel::tools::graphic
