#pragma once

#include "shape/comment/Ellipse.h"

namespace zel::shape::comment {

// The comment circle: an ellipse whose box stays square while it is drawn and reshaped;
// hit within the line margin of its radius. Coordinates: view pixels.
class Circle : public Ellipse {
public:
    explicit Circle(const IPlot::Param& param);
    Circle(const Circle&) = default;
    ~Circle() override = default;

    tools::direct2d::sizef DefaultSize() const override { return tools::direct2d::sizef(120.0f, 120.0f); }
    // The mouse point becomes the corner of the square on point 0 of the smaller distance.
    base::Shape* Plot(int index, const IPlot::Param& param) override;
    void Transform(const IDrag::Param& param) override;
    base::Shape* HitTest(const pointd& p) override;
    // The box grips, all on the north-west diagonal cursor but the two off-diagonal corners.
    void _SetGrip() override;
};

}  // namespace zel::shape::comment
