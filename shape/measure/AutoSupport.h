#pragma once

#include <cmath>
#include <mutex>

#include "tools/thread/critical.h"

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

}  // namespace zel::shape::measure
