/*
 * Reuses the polyline unchanged, passing true for closed and a new IRectProperty.
 */
#include "shape/measure/Area.h"

#include "interface/IShapeProperty.h"

namespace zel::shape::measure {

Area::Area(const ability::IPlot::Param& param) : Polyline(IShape::eMeasureArea, new IRectProperty, true, param) {}

}  // namespace zel::shape::measure
