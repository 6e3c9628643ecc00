#pragma once

#include "shape/base/PlaneServices.h"

namespace zel::shape {

// The planes of a controller's view: the overlay planes (back and front), the measure plane
// with its manager and the comment plane with the clipboard. Installed as the controller's
// plane maker when the library is loaded; the caller (the controller) owns the plane.
base::Plane* MakeViewPlane(base::PlaneRole role, ICameraView* view, base::Controller* controller);

}  // namespace zel::shape
