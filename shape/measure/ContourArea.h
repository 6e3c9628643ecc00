#pragma once

#include <QPoint>

#include <span>

namespace zel::shape::measure {

// The number of pixels a traced, closed contour covers: its own pixels and every pixel they
// enclose (4-connected background that cannot reach the border counts as enclosed), each point
// joined to the next by a line one pixel wide. For a traced outline that is the region's pixel
// count whatever its shape, one pixel and lines one pixel wide included. 0 for an empty
// contour.
//
// Coordinates: image pixels. Plain function on work buffers of the calling thread: any thread.
int ContourArea(std::span<const QPoint> contour);

}  // namespace zel::shape::measure
