// The group measurements' constructors in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/measure/AssemblyCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/measure/MCount.h"
#include "shape/measure/PLine.h"
#include "shape/measure/XLine.h"

namespace zel::shape::measure {

bool InstallAssemblyShapes()
{
    bool all = base::InstallShapeCreator(IShape::eMeasurePLine, &PLine::Create);
    all = base::InstallShapeCreator(IShape::eMeasureVLine, &VLine::Create) && all;
    all = base::InstallShapeCreator(IShape::eMeasureXLine, &XLine::Create) && all;
    all = base::InstallShapeCreator(IShape::eMeasureYLine, &YLine::Create) && all;
    all = base::InstallShapeCreator(IShape::eMeasureMCount, &MCount::Create) && all;
    return all;
}

namespace {

const bool gAssemblyShapesInstalled = InstallAssemblyShapes();

}  // namespace

}  // namespace zel::shape::measure
