#pragma once

#include "shape/ability/IMove.h"
#include "shape/base/NormalShape.h"

namespace zel {
class IMeasureSetting;
}

namespace zel::shape::base {
class Setting;
}

namespace zel::shape::system {

// An overlay of an image view (grid, scale bar, information boxes, date stamp, calibration
// line, cut-and-save frame): never plotted or deleted by the user; shown or hidden, moved,
// some reshaped. Each class keeps process-wide defaults, so the next view opens its overlays
// as the last one left them; the ones the settings file keeps live in the measure setting
// when there is one.
//
// Coordinates: view pixels (the image window's, origin top-left); the overlay layers are
// drawn without a transform. Ownership: the overlay plane owns its shapes.
// Threads: GUI thread and the view's drawing thread, under the shape controller's lock.
class Shape : public base::NormalShape, public ability::IMove {
public:
    Shape(IShape::eType type, IShapeProperty* property);
    Shape(const Shape&) = default;
    ~Shape() override = default;

    ability::IMove* QueryInterfaceIMove() override { return this; }

    // Places the overlay in a view that has its size; nothing here.
    virtual void InitializePosition() {}
    // Moves every point by delta (the change of half the view size).
    virtual void ChangeViewSize(const tools::direct2d::sizef& delta);

    // Every point by the drag.
    void Move(const IDrag::Param& param) override;

    // The measure setting of the application, or the registered one; null without either.
    static IMeasureSetting* _MeasureSetting();
    // The same when it is the shape library's own setting, which holds the overlays'
    // settings-file defaults.
    static base::Setting* _Setting();

protected:
    // For the box overlays: point 0 top-left, point 1 bottom-right, eight grips.
    void _UpdateBoxTracker();
    void _SetBoxGrip();
    // Inside the box grown by 2 (left and top inclusive).
    bool _InBox2(const pointd& p);
    // Point 1 at point 0 plus size, the box then moved without resizing into the view.
    void _FitBox(const tools::direct2d::sizef& size);
    enum class Corner { eTopLeft, eTopRight, eBottomLeft, eBottomRight };
    // The part of the view the centred picture covers: the displayed picture cut to the view.
    // Empty without a plane or camera view.
    tools::direct2d::rectf _PictureRect() const;
    // The box moved (not resized) so that its corner lies inset px inside that corner of the
    // picture, then kept inside the picture as far as it fits (its top-left corner first).
    void _PlaceAtCorner(Corner corner, double insetX, double insetY);
    // The view's size; (0, 0) without a plane or camera view.
    tools::direct2d::sizef _ViewSize() const;
    static pointf _F(const pointd& p) { return pointf(static_cast<float>(p.x), static_cast<float>(p.y)); }
};

}  // namespace zel::shape::system
