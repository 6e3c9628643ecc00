/*
 * Maps a plane role to a new plane object and registers that mapping with the base library, which
 * so needs no knowledge of the concrete classes.
 */
#include "shape/PlaneCatalogue.h"

#include "shape/comment/Plane.h"
#include "shape/measure/Plane.h"
#include "shape/system/Plane.h"

namespace zel::shape {

base::Plane* MakeViewPlane(base::PlaneRole role, ICameraView* view, base::Controller* controller)
{
    switch (role) {
    case base::PlaneRole::eBack:
    case base::PlaneRole::eFront:
        return new system::Plane(view);
    case base::PlaneRole::eMeasure:
        return new measure::Plane(view, controller);
    case base::PlaneRole::eComment:
        return new comment::Plane(view);
    }
    return nullptr;
}

namespace {

// The constant exists for its initialiser, which registers the maker during static initialisation.
const bool gPlaneShapesInstalled = [] {
    base::InstallPlaneMaker(&MakeViewPlane);
    return true;
}();

}  // namespace

}  // namespace zel::shape
