/*
 * Answers questions about a line from its two stored points, with no derived state. Status
 * compares coordinates exactly and guards the divisions in the slope and coordinate methods, while
 * the distance and crossing methods work with direction vectors and so treat vertical lines like
 * others. Results refer to the infinite line and are not limited to the stretch between the
 * points.
 */
#include "tools/graphic/line.h"

#include <cmath>

namespace zel::tools::graphic {

int line::Status(const pointd& a, const pointd& b)
{
    const bool sameX = a.x == b.x;
    const bool sameY = a.y == b.y;
    if (sameX && sameY)
        return Point;
    if (sameX)
        return Vertical;
    if (sameY)
        return Horizontal;
    return Oblique;
}

double line::Slope() const
{
    const int s = Status();
    if (s == Vertical || s == Point)
        return 0.0;
    return (mEnd.y - mStart.y) / (mEnd.x - mStart.x);
}

double line::Intercept() const
{
    // The check is needed here as well: Slope() returns 0 for a vertical line, and the formula
    // would then give the start's y instead of 0.
    const int s = Status();
    if (s == Vertical || s == Point)
        return 0.0;
    return mStart.y - Slope() * mStart.x;
}

double line::X(double y) const
{
    const int s = Status();
    if (s == Vertical || s == Horizontal || s == Point)
        return mStart.x;
    // Interpolates from the start rather than using Slope() and Intercept(), which avoids a
    // division by the slope.
    return mStart.x + (y - mStart.y) * (mEnd.x - mStart.x) / (mEnd.y - mStart.y);
}

double line::Y(double x) const
{
    const int s = Status();
    if (s == Vertical || s == Horizontal || s == Point)
        return mStart.y;
    return mStart.y + (x - mStart.x) * (mEnd.y - mStart.y) / (mEnd.x - mStart.x);
}

bool line::IsParallel(const line& other) const
{
    const double ax = mEnd.x - mStart.x, ay = mEnd.y - mStart.y;
    const double bx = other.mEnd.x - other.mStart.x, by = other.mEnd.y - other.mStart.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0.0 || lb == 0.0)
        return true;
    // The cross product is la * lb times the sine of the angle between the directions, so the
    // limit does not depend on the lengths. Opposite directions count as parallel too.
    return std::fabs(ax * by - ay * bx) <= 1e-12 * la * lb;
}

double line::Distance(const pointd& p) const
{
    const double dx = mEnd.x - mStart.x, dy = mEnd.y - mStart.y;
    const double len = std::hypot(dx, dy);
    if (len == 0.0)
        return mStart.Distance(p);
    // The cross product is the area of the parallelogram on the line's vector and p; divided by
    // the base it leaves the height. For (0, 0) to (4, 0) and p (1, 3) that is 12 / 4 = 3.
    return std::fabs(dx * (p.y - mStart.y) - dy * (p.x - mStart.x)) / len;
}

double line::Distance(const pointd& a, const pointd& b)
{
    return a.Distance(b);
}

double line::DistanceHorz(const pointd& a, const pointd& b)
{
    return std::fabs(b.x - a.x);
}

double line::DistanceVert(const pointd& a, const pointd& b)
{
    return std::fabs(b.y - a.y);
}

pointd line::Center(const pointd& a, const pointd& b)
{
    return pointd((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

pointd line::Intersection(const pointd& q, const line& l)
{
    const double dx = l.mEnd.x - l.mStart.x, dy = l.mEnd.y - l.mStart.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return l.mStart;
    // t is the position of the foot along the line, 0 at the start and 1 at the end. For q (3, 5)
    // and a line from (1, 0) to (5, 0), t is 8 / 16 = 0.5 and the foot is (3, 0).
    const double t = ((q.x - l.mStart.x) * dx + (q.y - l.mStart.y) * dy) / len2;
    return pointd(l.mStart.x + t * dx, l.mStart.y + t * dy);
}

bool line::Intersection(const line& a, const line& b, pointd& out)
{
    // This also keeps den away from 0, including for a line whose two points are equal.
    if (a.IsParallel(b))
        return false;
    const double ax = a.mEnd.x - a.mStart.x, ay = a.mEnd.y - a.mStart.y;
    const double bx = b.mEnd.x - b.mStart.x, by = b.mEnd.y - b.mStart.y;
    const double den = ax * by - ay * bx;
    // For (0, 0) to (2, 2) crossing (0, 2) to (2, 0), den is -8 and t is -4 / -8 = 0.5, so the
    // crossing is (1, 1).
    const double t = ((b.mStart.x - a.mStart.x) * by - (b.mStart.y - a.mStart.y) * bx) / den;
    out = pointd(a.mStart.x + t * ax, a.mStart.y + t * ay);
    return true;
}

}  // namespace zel::tools::graphic
