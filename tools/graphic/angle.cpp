/*
 * Turns pairs of points into directions with atan2 and folds them into one turn. The three-point
 * angle is the folded difference of two such directions, so swapping the arms changes nothing.
 */
#include "tools/graphic/angle.h"

#include <cmath>
#include <numbers>

namespace zel::tools::graphic {

double angle::Normalize(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // fmod keeps the sign of its input: -450 leaves -90 here, and the next step lifts it to 270.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d >= 360.0)   // -tiny + 360 rounds to 360
        d = 0.0;
    return d;
}

double angle::Get(const pointd& pivot, const pointd& point)
{
    const double dx = point.x - pivot.x;
    const double dy = point.y - pivot.y;
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    // The axes exactly, so that the quarter directions compare equal to 90, 180, 270.
    if (dy == 0.0)
        return dx > 0.0 ? 0.0 : 180.0;
    if (dx == 0.0)
        return dy > 0.0 ? 90.0 : 270.0;
    return Normalize(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
}

double angle::Get(const pointd& a, const pointd& vertex, const pointd& b, bool large)
{
    if (a == vertex || b == vertex)
        return 0.0;
    // Directions 350 and 10 differ by 340, which folds to 20; with large the result is 340.
    double d = std::fabs(Get(vertex, a) - Get(vertex, b));
    if (d > 180.0)
        d = 360.0 - d;
    return large ? 360.0 - d : d;
}

}  // namespace zel::tools::graphic
