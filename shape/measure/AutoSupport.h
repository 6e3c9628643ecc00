#pragma once

#include <cmath>
#include <mutex>

#include "interface/container/array.h"
#include "shape/measure/pointd.h"
#include "tools/direct2d/brush.h"
#include "tools/thread/critical.h"

namespace zel {
class IPainter;
class IRectProperty;
}  // namespace zel

namespace zel::shape::base {
class Plane;
}

namespace zel::shape::measure {

// Image pixels from view points: half away from zero.
inline int RoundHalfAway(double v)
{
    return static_cast<int>(v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// The shape controller's lock of the view the plane belongs to, or no lock without one. Taken
// on the GUI thread only and innermost (re-entered when the caller already holds it): nothing
// done under it may take the view's or a layer's lock.
std::unique_lock<tools::thread::critical> ControllerLock(base::Plane* plane);

// A traced region (view pixels): filled with the back colour, unless it is transparent, inside a
// layer masked by its closed outline; its outline segments with the line brush, without the
// closing one (the outline is closed already); when selected, the polygon of its points filled
// with the line colour. Nothing for fewer than two points.
void RenderRegion(IPainter* painter, const tools::container::array<pointd>& contour, const IRectProperty& property,
                  const tools::direct2d::brush& line, bool selected);

}  // namespace zel::shape::measure
