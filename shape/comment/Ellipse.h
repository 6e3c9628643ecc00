#pragma once

#include "shape/comment/Square.h"

namespace zel::shape::comment {

// The comment ellipse inscribed in its box, filled with the back colour and outlined,
// antialiased; hit on its outline within the line margin or inside it. Coordinates: view
// pixels.
class Ellipse : public Square {
public:
    explicit Ellipse(const IPlot::Param& param);
    Ellipse(const Ellipse&) = default;
    ~Ellipse() override = default;

    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;

protected:
    Ellipse(IShape::eType type, const IPlot::Param& param);
    // The inscribed ellipse, filled and outlined.
    void _RenderEllipse(IPainter* painter);
};

}  // namespace zel::shape::comment
