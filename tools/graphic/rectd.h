#pragma once

namespace zel::tools::graphic {

// An axis-parallel rectangle of doubles, in the same coordinates as the points it was made
// from (image or view pixels, y grows downward). Normalised when made by the geometry
// classes: left <= right, top <= bottom.
class rectd {
public:
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    rectd() = default;
    rectd(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool operator==(const rectd&) const = default;
};

}  // namespace zel::tools::graphic
