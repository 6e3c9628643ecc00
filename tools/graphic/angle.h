#pragma once

#include "tools/graphic/pointd.h"

namespace zel::tools::graphic {

// Angles in degrees, measured from +x towards +y (clockwise on screen, y downward), the same
// sense in which pointd::Rotation turns.
class angle {
public:
    // The direction of point seen from pivot, in [0, 360). Coincident points give 0.
    static double Get(const pointd& pivot, const pointd& point);
    // The angle at vertex between the arms to a and to b: the smaller one in [0, 180], or with
    // large the reflex one, 360 minus the smaller. An arm of zero length gives 0 either way.
    static double Get(const pointd& a, const pointd& vertex, const pointd& b, bool large);
    // An angle brought into [0, 360).
    static double Normalize(double degrees);
};

}  // namespace zel::tools::graphic
