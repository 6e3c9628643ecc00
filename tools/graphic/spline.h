#pragma once

#include <span>
#include <vector>

#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// A natural cubic spline y(x) through control points (a tone curve through points in
// 0..255 x 0..255, for example). The points are sorted by x; of points with the same x the
// last one given counts. Outside the first and last x the value is that of the nearest end.
// One point gives a constant, two a straight line; no point gives 0 everywhere.
class spline {
public:
    spline() = default;
    explicit spline(std::span<const pointd> points) { Set(points); }

    // Makes the spline anew; false when no point with finite coordinates was given.
    bool Set(std::span<const pointd> points);
    double Value(double x) const;
    bool IsEmpty() const { return mX.empty(); }

private:
    std::vector<double> mX;
    std::vector<double> mY;
    std::vector<double> mM;   // second derivatives at the knots
};

}  // namespace zel::tools::graphic
