#pragma once

#include "shape/ability/ITransform.h"
#include "shape/system/Shape.h"

namespace zel::shape::system {

// The cut-and-save frame: the box of the view to be saved, drawn and hit like the comment
// rectangle; hidden unless the controller's cut-and-save mode shows it, and then a square of
// a quarter of the view's width in its centre. Reshaped by its eight grips, its corners kept
// inside the drag's picture size. Coordinates: view pixels.
class Rectangle : public Shape, public ability::ITransform {
public:
    Rectangle();
    Rectangle(const Rectangle&) = default;
    ~Rectangle() override = default;

    ability::ITransform* QueryInterfaceITransform() override { return this; }

    void Render(IPainter* painter) override;
    base::Shape* HitTest(const pointd& p) override;
    void _UpdatePoint() override { _UpdateTracker(); }
    void _UpdateTracker() override { _UpdateBoxTracker(); }
    void _SetGrip() override { _SetBoxGrip(); }
    void InitializePosition() override { _Reset(); }
    void Transform(const IDrag::Param& param) override;

    // Shown, it is centred again.
    virtual void Visible(bool visible);

private:
    void _Reset();
};

}  // namespace zel::shape::system
