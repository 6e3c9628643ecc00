#include "tools/graphic/pointd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel::tools::graphic {

namespace {

// cos and sin of an angle in degrees, exact for multiples of 90 so that a quarter turn of an
// integer point gives an integer point.
void CosSin(double degrees, double& c, double& s)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d == 0.0) { c = 1.0; s = 0.0; return; }
    if (d == 90.0) { c = 0.0; s = 1.0; return; }
    if (d == 180.0) { c = -1.0; s = 0.0; return; }
    if (d == 270.0) { c = 0.0; s = -1.0; return; }
    const double r = d * std::numbers::pi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

}  // namespace

pointd& pointd::Rotation(double degrees, const pointd& pivot)
{
    double c = 1.0;
    double s = 0.0;
    CosSin(degrees, c, s);
    const double dx = x - pivot.x;
    const double dy = y - pivot.y;
    x = pivot.x + dx * c - dy * s;
    y = pivot.y + dx * s + dy * c;
    return *this;
}

pointd& pointd::Offset(double dx, double dy)
{
    x += dx;
    y += dy;
    return *this;
}

double pointd::Distance(const pointd& other) const
{
    return std::hypot(other.x - x, other.y - y);
}

rectd pointd::Rect(const pointd& a, const pointd& b)
{
    return rectd(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace zel::tools::graphic
