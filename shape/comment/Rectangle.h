#pragma once

#include "shape/comment/Square.h"

namespace zel {
class IRectProperty;
}

namespace zel::shape::comment {

// The comment rectangle: filled with the back colour and outlined, drawn without
// antialiasing; hit anywhere inside its box grown by the line margin. Coordinates: view
// pixels. The statics serve the overlays' cut-and-save frame, which looks and hits the same.
class Rectangle : public Square {
public:
    explicit Rectangle(const IPlot::Param& param);
    Rectangle(const Rectangle&) = default;
    ~Rectangle() override = default;

    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;

    static void _RenderBox(IPainter* painter, const IRectProperty& property, const pointd& p0,
                           const pointd& p1);
    // p in the box of the two corners grown by margin; right and bottom exclusive.
    static bool _HitBox(const pointd& p, const pointd& p0, const pointd& p1, float margin);
};

}  // namespace zel::shape::comment
