#pragma once

#include "shape/measure/PointDragShape.h"

namespace zel::shape::measure {

// The horizontal, vertical and straight distances between two points at once, drawn as the
// connecting line with horizontal and vertical guide lines through both points across the
// view. Coordinates, ownership and threads as every measurement's.
class XYLine : public PointDragShape {
public:
    // Both points at the parameter's point.
    explicit XYLine(const ability::IPlot::Param& param);
    ~XYLine() override = default;

    void Render(IPainter* painter) override;
    void _UpdatePoint() override { _UpdateTracker(); }
    void _Calculate(double scale, const ICalibration* calibration) override;

    // Anywhere along a guide line, or near the segment.
    base::Shape* HitTest(const tools::graphic::pointd& p) override;
    int PlotMax() const override { return 2; }

};

}  // namespace zel::shape::measure
