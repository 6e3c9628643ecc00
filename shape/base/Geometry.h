#pragma once

#include "interface/container/array.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

// Hit tests and box geometry of shapes. Points are in the coordinates of the shape's points
// (image or view pixels, y down); boxes are floats with exclusive right and bottom edges.
namespace zel::shape::algorithm {

// A point of the shape in the painter's single precision.
inline tools::direct2d::pointf F(const tools::graphic::pointd& p)
{
    return tools::direct2d::pointf(static_cast<float>(p.x), static_cast<float>(p.y));
}

using tools::direct2d::rectf;
using tools::direct2d::sizef;
using tools::graphic::pointd;

// p lies within margin of the infinite line through a and b, measured along one axis: the
// vertical or the horizontal offset to the line, whichever passes, not the perpendicular
// distance.
bool HitTestInfinityLine(const pointd& p, const pointd& a, const pointd& b, float margin);
// -1, 0 or 1 for the side of p against the line through a and b.
int LineSide(const pointd& p, const pointd& a, const pointd& b);
// p lies within margin of the segment from a to b: inside the segment's box grown by margin
// (right and bottom exclusive) and near the line.
bool HitTestLine(const pointd& p, const pointd& a, const pointd& b, float margin);
// The bounding rectangle of the points, grown by margin when it is above 0; (0, 0, 0, 0)
// for no points.
rectf OutsideRect(const tools::container::array<pointd>& points, float margin);
// Moves r into (0, 0) .. (area.width, area.height) without changing its size; a box moved
// in from the right or bottom ends at width - 1 (height - 1).
void ClampRect(rectf& r, const sizef& area);
// The same for a box given by two corners.
void ClampBox(pointd& topLeft, pointd& bottomRight, const sizef& area);

}  // namespace zel::shape::algorithm
