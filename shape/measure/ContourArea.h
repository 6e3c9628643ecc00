#pragma once

#include <QPoint>

#include "interface/container/array.h"

namespace zel::shape::measure {

// The number of pixels a traced, closed contour covers: its own pixels and every pixel they
// enclose (4-connected background that cannot reach the border counts as enclosed). The last
// two points are also joined by a line one pixel to the right, as the outline of the
// measurement was always drawn. 0 for an empty contour.
//
// Coordinates: image pixels. Plain function on its own buffers: any thread.
int ContourArea(const tools::container::array<QPoint>& contour);

}  // namespace zel::shape::measure
