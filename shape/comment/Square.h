#pragma once

#include "shape/ability/ITransform.h"
#include "shape/comment/Shape.h"

namespace zel::shape::comment {

// The base of the comments drawn in a box: exactly two points, opposite corners (point 0 the
// top-left and point 1 the bottom-right once normalised), with the eight grips of a box.
// Coordinates: view pixels.
class Square : public Shape, public ability::ITransform {
public:
    Square(IShape::eType type, IShapeProperty* property, const IPlot::Param& param);
    Square(const Square&) = default;
    ~Square() override = default;

    ability::ITransform* QueryInterfaceITransform() override { return this; }

    int PlotMax() const override { return 1; }
    // A click without a drag (both distances below 5) becomes the default box centred on the
    // click and moved, not shrunk, into the view; a drag is normalised.
    base::Shape* EndCreate() override;
    // The held grip moves its corner or edge; the box is normalised, not kept in the view.
    void Transform(const IDrag::Param& param) override;

    virtual tools::direct2d::rectf Rect();
    virtual void Rect(const tools::direct2d::rectf& r);
    // The box a click without a drag makes.
    virtual tools::direct2d::sizef DefaultSize() const { return tools::direct2d::sizef(140.0f, 100.0f); }

    void _UpdatePoint() override { _UpdateTracker(); }
    void _UpdateTracker() override;
    void _SetGrip() override;

    // The corners after the grip (0 top-left .. 7 bottom-right) moved by the drag; the
    // cut-and-save frame reshapes the same way.
    static void _Reshape(int grip, const tools::direct2d::sizef& drag, pointd& p0, pointd& p1);

protected:
    // The default box centred on point 0, moved into the plane's view.
    void _DefaultBox();
    // The box with a margin: left and top inclusive, right and bottom exclusive.
    bool _InBox(const pointd& p, float margin);
};

}  // namespace zel::shape::comment
