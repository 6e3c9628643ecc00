#pragma once

#include "tools/graphic/rectd.h"

namespace zel::tools::graphic {

// A point of two doubles, usually in image pixels (x to the right, y downward). Shapes keep
// their geometry in it and derive their own point types from it. Points are values, held in
// arrays and copied whole, never owned through a pointer to this base, so it has no virtual
// destructor: a count's outlines are hundreds of thousands of points, and a table pointer in
// each (and in each point held inside one) was a third of their memory. Angles are in degrees;
// a positive angle turns from +x towards +y, which is clockwise on screen because y grows
// downward. angle::Get measures in the same sense, so a point at distance r to the right of a
// pivot, rotated by angle::Get(pivot, p), lies in the direction of p.
class pointd {
public:
    double x = 0.0;
    double y = 0.0;

    pointd() = default;
    pointd(double px, double py) : x(px), y(py) {}
    pointd(const pointd&) = default;
    pointd& operator=(const pointd&) = default;

    // Rotates this point about pivot by degrees, in place. Multiples of 90 degrees are exact.
    pointd& Rotation(double degrees, const pointd& pivot);
    // Moves this point, in place.
    pointd& Offset(double dx, double dy);
    pointd& Offset(const pointd& delta) { return Offset(delta.x, delta.y); }

    // Euclidean distance to another point.
    double Distance(const pointd& other) const;
    // The extent from this point to another: other - this.
    pointd Size(const pointd& other) const { return pointd(other.x - x, other.y - y); }

    // The normalised rectangle that two corner points span.
    static rectd Rect(const pointd& a, const pointd& b);

    pointd operator+(const pointd& o) const { return pointd(x + o.x, y + o.y); }
    pointd operator-(const pointd& o) const { return pointd(x - o.x, y - o.y); }
    bool operator==(const pointd& o) const { return x == o.x && y == o.y; }
    bool operator!=(const pointd& o) const { return !(*this == o); }
};

}  // namespace zel::tools::graphic
