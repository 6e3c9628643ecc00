// The automatic measurements' constructors in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/measure/AutoCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/measure/ACount.h"
#include "shape/measure/AutoArea.h"
#include "shape/measure/AutoWidth.h"

namespace zel::shape::measure {

bool InstallAutoShapes()
{
    bool all = base::InstallShapeCreator(IShape::eMeasureAutoWidth, &AutoWidth::Create);
    all = base::InstallShapeCreator(IShape::eMeasureAutoArea, &AutoArea::Create) && all;
    all = base::InstallShapeCreator(IShape::eMeasureACount, &ACount::Create) && all;
    all = base::InstallShapeCreator(IShape::eMeasureACountPickup, &ACount::Create) && all;
    return all;
}

namespace {

const bool gAutoShapesInstalled = InstallAutoShapes();

}  // namespace

}  // namespace zel::shape::measure
