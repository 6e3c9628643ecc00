#pragma once

// The comment shape that stands in for the catalogue's in the shape factory's comment rows,
// shared by the archive target and the seed generator.

#include "interface/IShapeProperty.h"
#include "shape/base/NormalShape.h"
#include "shape/base/ShapeFactory.h"

namespace zel::fuzz {

// A comment shape of points with the record of its kind (line, box or text values).
class PointShape : public shape::base::NormalShape {
public:
    PointShape(IShape::eType type, zel::IShapeProperty* property) : NormalShape(type, property) {}
    shape::base::Shape* HitTest(const zel::tools::graphic::pointd&) override { return nullptr; }
    void Render(zel::IPainter*) override {}
    void _UpdatePoint() override {}
};

inline shape::base::Shape* MakeShape(IShape::eType type, const shape::ability::IPlot::Param&)
{
    zel::IShapeProperty* property = nullptr;
    switch (type) {
    case IShape::eCommentLine:
    case IShape::eCommentArrow:
        property = new zel::ILineProperty;
        break;
    case IShape::eCommentRectangle:
    case IShape::eCommentCircle:
    case IShape::eCommentEllipse:
        property = new zel::IRectProperty;
        break;
    case IShape::eCommentText:
        property = new zel::IFontProperty;
        break;
    default:
        property = new zel::IShapeProperty;
        break;
    }
    return new PointShape(type, property);
}

}  // namespace zel::fuzz
