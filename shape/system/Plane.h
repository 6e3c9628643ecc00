#pragma once

#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "tools/direct2d/types.h"

namespace zel::shape::system {

class Shape;

// An overlay layer of one view (the back plane holds the grid, the front plane the other
// overlays, in drawing order). It links the scale bar with its text and the calibration
// box, places its overlays, keeps them at their distance from the view's centre when the
// window is resized, and draws one overlay alone while it is edited.
// Coordinates: view pixels. Threads: under the shape controller's lock.
class Plane : public base::Plane, public base::IOverlayService {
public:
    explicit Plane(ICameraView* view);
    ~Plane() override = default;

    // Links the scale bar, its text box and the calibration box, then places every overlay.
    void Initialize() override;
    // Every visible overlay, or while one is edited that overlay alone, visible or not.
    void Render(IPainter* painter) override;
    bool Shows() const override;

    // The first overlay of the type; null when none.
    Shape* Find(IShape::eType type) const;
    void InitializePosition() override;
    // Moves every overlay by the change of half the view size since the last call (the
    // first call after construction moves them by half the view).
    void ChangeViewSize(const tools::direct2d::sizef& view) override;

    // Grid edit and manual calibration draw one overlay alone: the index in the list, and
    // draw-all cleared; -1 and set again when the mode ends.
    void Solo(bool all, int index) override
    {
        mDrawAll = all;
        mEditIndex = all ? -1 : index;
    }
    bool& DrawAll() noexcept { return mDrawAll; }
    int& EditIndex() noexcept { return mEditIndex; }

private:
    // The overlay drawn alone while it is edited; null when none is.
    base::Shape* _Edited() const;

    bool mDrawAll = true;
    int mEditIndex = -1;
    tools::direct2d::sizef mHalfView;
};

}  // namespace zel::shape::system
