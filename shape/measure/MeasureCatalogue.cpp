// The measurement classes' constructors in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/base/ShapeFactory.h"
#include "shape/measure/Line.h"

namespace zel::shape::measure {

namespace {

const bool gInstalled = [] {
    base::InstallShapeCreator(IShape::eMeasureLine, &Line::Create);
    return true;
}();

}  // namespace

}  // namespace zel::shape::measure
