#pragma once

#include "interface/container/array.h"
#include "shape/base/Grip.h"
#include "tools/direct2d/types.h"
#include "tools/graphic/pointd.h"

namespace zel {
class IPainter;
}

namespace zel::shape::base {

class Shape;

// The selection frame of one shape: its grips, the grip being dragged and a visible flag.
//
// Ownership: the selection (tracker plane) owns and deletes trackers; the tracker points at
// its shape and the shape at its tracker, neither owning the other. Whichever goes first
// clears the other's link. Coordinates: those of the shape's points.
// Threads: changed on the GUI thread, drawn on the view's render thread, both under the
// shape controller's lock.
class Tracker {
public:
    // Marks owner: becomes the owner's tracker. No grips until the owner's _SetGrip.
    explicit Tracker(Shape* owner);
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;
    // Clears the owner's link to this tracker when there still is an owner.
    virtual ~Tracker();

    tools::container::array<base::Grip>& Grip() { return mGrips; }
    const tools::container::array<base::Grip>& Grip() const { return mGrips; }

    // When the owner is visible, every grip first to last, with brushes made for this drawing.
    void Render(IPainter* painter);
    // The same with the brushes of the drawing of a whole layer.
    void Render(IPainter* painter, const base::Grip::Brushes& brushes);
    // A grip under the point (held when select), or else the owner itself under it.
    bool HitTest(const tools::graphic::pointd& point, bool select);

    int Select() const noexcept { return mSelect; }
    void Select(int grip) noexcept { mSelect = grip; }
    // The held grip becomes the one under the point (-1 for none), which is returned.
    int Select(const tools::graphic::pointd& point);
    bool IsSelect() const noexcept { return mSelect != -1; }

    void Visible(bool visible) noexcept { mVisible = visible; }
    bool IsVisible() const noexcept { return mVisible; }
    // Every grip's half size becomes size / 2; the squares follow at the owner's next
    // _UpdateTracker.
    void GripSize(float size);

    Shape* GetShape() const noexcept { return mOwner; }
    // Forgets the owner (the owner is going first).
    void ClearShape() noexcept { mOwner = nullptr; }

    // The eight grips of a box: corners and edge middles, 0 top-left .. 7 bottom-right.
    static void Set8(Tracker* tracker);
    static void Update8(Tracker* tracker, const tools::graphic::pointd& p1,
                        const tools::graphic::pointd& p2);
    // The held grip after the box was mirrored left to right (0-2, 3-4, 5-7) or top to
    // bottom (0-5, 1-6, 2-7).
    static void SwapX8(Tracker* tracker);
    static void SwapY8(Tracker* tracker);

protected:
    friend class TrackerPlane;  // keeps a moved selection inside the view by the grip box

    // The bounding box of the grip centres; (0, 0, 0, 0) without grips.
    tools::direct2d::rectf _OutsideRect() const;
    // The last grip (searching from the end) whose widened square holds the point; -1 none.
    int _HitTest(const tools::graphic::pointd& point) const;

    Shape* mOwner;
    tools::container::array<base::Grip> mGrips;
    int mSelect = -1;
    bool mVisible = true;
};

}  // namespace zel::shape::base
