// The constructors of the circle, arc, angle, circle distance, horizontal-vertical-diagonal
// distance, polyline and area measurements in the shape factory's rows, put there when the
// library is loaded, before any view exists.

#include "shape/measure/CircleAreaCatalogue.h"

#include "shape/base/ShapeFactory.h"
#include "shape/measure/Angle.h"
#include "shape/measure/Arc.h"
#include "shape/measure/Area.h"
#include "shape/measure/Circle.h"
#include "shape/measure/CircleDistance.h"
#include "shape/measure/Polyline.h"
#include "shape/measure/XYLine.h"

namespace zel::shape::measure {

namespace {

template <class T>
base::Shape* Make(IShape::eType, const ability::IPlot::Param& param)
{
    return new T(param);
}

}  // namespace

bool InstallCircleAreaShapes()
{
    const struct {
        IShape::eType type;
        base::ShapeCreator creator;
    } rows[] = {
        {IShape::eMeasureCircle, &Make<Circle>},
        {IShape::eMeasureArc, &Make<Arc>},
        {IShape::eMeasureAngle, &Make<Angle>},
        {IShape::eMeasureCircleDistance, &Make<CircleDistance>},
        {IShape::eMeasureXYLine, &Make<XYLine>},
        {IShape::eMeasurePolyline, &Make<Polyline>},
        {IShape::eMeasureArea, &Make<Area>},
    };
    bool ok = true;
    for (const auto& row : rows)
        ok = base::InstallShapeCreator(row.type, row.creator) && ok;
    return ok;
}

namespace {

const bool gCircleAreaShapesInstalled = InstallCircleAreaShapes();

}  // namespace

}  // namespace zel::shape::measure
