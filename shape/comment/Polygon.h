#pragma once

#include "shape/comment/Polyline.h"

namespace zel::shape::comment {

// The closed comment polygon, filled with the record's back colour when it is not fully
// transparent; hit anywhere inside, filled or not. Coordinates: view pixels.
class Polygon : public Polyline {
public:
    explicit Polygon(const IPlot::Param& param);
    Polygon(const Polygon&) = default;
    ~Polygon() override = default;

    int PlotMin() const override { return 3; }
    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;
};

}  // namespace zel::shape::comment
