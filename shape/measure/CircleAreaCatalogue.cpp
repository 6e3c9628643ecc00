// The constructors of the circle, arc, angle, circle distance, horizontal-vertical-diagonal
// distance, polyline and area measurements in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/measure/CircleAreaCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/measure/Area.h"
#include "shape/measure/Polyline.h"

namespace zel::shape::measure {

bool InstallCircleAreaShapes()
{
    bool ok = base::InstallShapeCreator(IShape::eMeasurePolyline, &Polyline::Create);
    ok = base::InstallShapeCreator(IShape::eMeasureArea, &Area::Create) && ok;
    return ok;
}

namespace {

const bool gInstalled = InstallCircleAreaShapes();

}  // namespace

}  // namespace zel::shape::measure
