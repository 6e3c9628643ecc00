#include "shape/measure/Area.h"

#include "interface/IShapeProperty.h"

namespace zel::shape::measure {

Area::Area(const ability::IPlot::Param& param) : Polyline(IShape::eMeasureArea, new IRectProperty, true, param) {}

base::Shape* Area::Create(IShape::eType, const ability::IPlot::Param& param)
{
    return new Area(param);
}

}  // namespace zel::shape::measure
