#pragma once

#include "shape/ability/ITransform.h"
#include "shape/comment/Shape.h"

namespace zel::shape::comment {

// The open comment polyline: plotted point by point until the controller ends it (at least
// two points), one grip on every point. Coordinates: view pixels.
class Polyline : public Shape, public ability::ITransform {
public:
    // One point at the click; the record is a plain line record.
    explicit Polyline(const IPlot::Param& param);
    Polyline(const Polyline&) = default;
    ~Polyline() override = default;

    ability::ITransform* QueryInterfaceITransform() override { return this; }

    int PlotMin() const override { return 2; }
    int PlotMax() const override { return -1; }
    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;
    void _UpdatePoint() override { _UpdateTracker(); }
    // The point under the held grip follows the drag.
    void Transform(const IDrag::Param& param) override;

protected:
    Polyline(IShape::eType type, IShapeProperty* property, const IPlot::Param& param);

    // The segments, the closing one too when closed.
    void _RenderSegments(IPainter* painter, bool closed);
    // Within the margin of a segment, the closing one too when closed.
    bool _HitSegments(const pointd& p, float margin, bool closed) const;
    // Inside the points' box grown by the margin (right and bottom exclusive).
    bool _InBox(const pointd& p, float margin);
};

}  // namespace zel::shape::comment
