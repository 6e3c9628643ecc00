// The measurement classes' constructors in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/measure/MeasureCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/measure/Line.h"

namespace zel::shape::measure {

bool InstallMeasureShapes()
{
    return base::InstallShapeCreator(IShape::eMeasureLine, &Line::Create);
}

namespace {

const bool gMeasureShapesInstalled = InstallMeasureShapes();

}  // namespace

}  // namespace zel::shape::measure
