#pragma once

#include "shape/comment/Polyline.h"

namespace zel::shape::comment {

// The free-hand comment line: every mouse position reported while dragging adds a point.
// Coordinates: view pixels.
class Freeline : public Polyline {
public:
    explicit Freeline(const IPlot::Param& param);
    Freeline(const Freeline&) = default;
    ~Freeline() override = default;

    int PlotMin() const override { return 1; }
    int PlotMax() const override { return 1; }
    // Index 0 moves the first point; any other index appends, even when it repeats.
    base::Shape* Plot(int index, const IPlot::Param& param) override;
};

}  // namespace zel::shape::comment
