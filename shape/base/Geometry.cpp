#include "shape/base/Geometry.h"

#include <algorithm>

#include "tools/graphic/line.h"

namespace zel::shape::algorithm {

using tools::graphic::line;

bool HitTestInfinityLine(const pointd& p, const pointd& a, const pointd& b, float margin)
{
    const double m = margin;
    if (a.x == b.x)
        return m >= line::DistanceHorz(p, a);
    if (a.y == b.y)
        return m >= line::DistanceVert(p, a);
    const line l(a, b);
    const pointd above(p.x, l.Slope() * p.x + l.Intercept());
    const pointd level(l.X(p.y), p.y);
    return m >= line::DistanceVert(p, above) || m >= line::DistanceHorz(p, level);
}

int LineSide(const pointd& p, const pointd& a, const pointd& b)
{
    const double s = (a.y - b.y) * p.x + (b.y - p.y) * a.x + (p.y - a.y) * b.x;
    return s > 0 ? -1 : (s < 0 ? 1 : 0);
}

bool HitTestLine(const pointd& p, const pointd& a, const pointd& b, float margin)
{
    const float left = static_cast<float>(std::min(a.x, b.x)) - margin;
    const float right = static_cast<float>(std::max(a.x, b.x)) + margin;
    const float top = static_cast<float>(std::min(a.y, b.y)) - margin;
    const float bottom = static_cast<float>(std::max(a.y, b.y)) + margin;
    const float x = static_cast<float>(p.x);
    const float y = static_cast<float>(p.y);
    if (!(left <= x && x < right && top <= y && y < bottom))
        return false;
    return HitTestInfinityLine(p, a, b, margin);
}

rectf OutsideRect(const tools::container::array<pointd>& points, float margin)
{
    if (points.IsEmpty())
        return rectf();
    const float x0 = static_cast<float>(points[0].x);
    const float y0 = static_cast<float>(points[0].y);
    rectf r(x0, y0, x0, y0);
    for (int i = 1; i < points.Size(); ++i) {
        const float x = static_cast<float>(points[i].x);
        const float y = static_cast<float>(points[i].y);
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x);
        r.bottom = std::max(r.bottom, y);
    }
    if (margin > 0) {
        r.left -= margin;
        r.top -= margin;
        r.right += margin;
        r.bottom += margin;
    }
    return r;
}

namespace {

// One axis of ClampRect: the span low..high into 0..extent.
void ClampSpan(float& low, float& high, float extent)
{
    const float size = high - low;
    if (size > extent || low < 0) {
        low = 0;
        high = size;
    } else if (high > extent) {
        const float shift = high - extent + 1;
        low -= shift;
        high -= shift;
    }
}

}  // namespace

void ClampRect(rectf& r, const sizef& area)
{
    if (r.left >= 0 && r.top >= 0 && r.right <= area.width && r.bottom <= area.height)
        return;
    ClampSpan(r.left, r.right, area.width);
    ClampSpan(r.top, r.bottom, area.height);
}

void ClampBox(pointd& topLeft, pointd& bottomRight, const sizef& area)
{
    rectf r(static_cast<float>(topLeft.x), static_cast<float>(topLeft.y),
            static_cast<float>(bottomRight.x), static_cast<float>(bottomRight.y));
    ClampRect(r, area);
    topLeft = pointd(r.left, r.top);
    bottomRight = pointd(r.right, r.bottom);
}

}  // namespace zel::shape::algorithm
