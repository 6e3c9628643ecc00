#pragma once

#include "tools/direct2d/brush.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel {
class IPainter;
}

namespace zel::shape::base {

// A point marker: circle (0), square (1), plus (2) or cross (3) in a box of twice the half
// size around the centre, shifted half a pixel to the upper left. Coordinates: those of its
// owner's points.
class Dot {
public:
    using pointd = tools::graphic::pointd;
    using brush = tools::direct2d::brush;
    using dash_style = tools::direct2d::dash_style;

    Dot() = default;
    virtual ~Dot() = default;

    // Places the marker; nothing when the centre is the same.
    void Set(const pointd& centre);
    // By its style: circle and square filled and outlined (the square aliased), plus and
    // cross with the line brush only; nothing for another style.
    void Render(IPainter* painter, brush& line, float width, dash_style dash, brush& fill);
    // The plus (aliased) and the cross; other shapes draw centre marks with it.
    void _RenderCross(IPainter* painter, brush& line, float width, dash_style dash);
    // Inside the box grown by margin; right and bottom exclusive.
    bool HitTest(const pointd& p, float margin) const;

    int mStyle = 0;
    int mHalfSize = 8;
    pointd mCenter;
    pointd mCorner1;
    pointd mCorner2;
};

}  // namespace zel::shape::base
