#pragma once

#include <cmath>

#include "tools/graphic/angle.h"
#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// A displacement of two doubles, in the coordinates of the points it joins (pixels, y down).
class vector {
public:
    double x = 0.0;
    double y = 0.0;

    vector() = default;
    vector(double dx, double dy) : x(dx), y(dy) {}
    // The step from one point to another.
    vector(const pointd& from, const pointd& to) : x(to.x - from.x), y(to.y - from.y) {}

    double Length() const { return std::hypot(x, y); }
    double Dot(const vector& o) const { return x * o.x + y * o.y; }
    // z of the cross product: positive when o turns clockwise on screen from this one.
    double Cross(const vector& o) const { return x * o.y - y * o.x; }
    // The same direction with length 1; the zero vector stays zero.
    vector Unit() const
    {
        const double l = Length();
        return l > 0.0 ? vector(x / l, y / l) : vector();
    }
    // The direction in degrees, [0, 360), as angle::Get; 0 for the zero vector.
    double Angle() const { return angle::Get(pointd(), pointd(x, y)); }

    vector operator+(const vector& o) const { return vector(x + o.x, y + o.y); }
    vector operator-(const vector& o) const { return vector(x - o.x, y - o.y); }
    vector operator*(double k) const { return vector(x * k, y * k); }
    bool operator==(const vector& o) const { return x == o.x && y == o.y; }
};

}  // namespace zel::tools::graphic
