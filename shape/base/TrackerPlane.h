#pragma once

#include <cstdint>

#include "interface/IShape.h"
#include "interface/container/set.h"
#include "shape/base/Tracker.h"
#include "tools/direct2d/types.h"

namespace zel {
class IMouseEvent;
class IPainter;
}  // namespace zel

namespace zel::shape::base {

class IMeasureService;
class Plane;
class Shape;

// The selection of one view: the trackers of the selected shapes, all of one plane, in the
// order they were selected, with the select-condition word that sums up what is selected:
//   1 nothing; 0x102 + group one shape; 0x104 + group several of one type; 0x204 + group
//   several of different types; group 0x10 comment, 0x20 measurement, 0x40 overlay shapes.
//
// Ownership: owns its trackers; the shapes belong to their planes. A shape destroyed while
// selected leaves an owner-less tracker behind; every operation first drops such trackers,
// so none is ever read or drawn.
// Coordinates: those of the selection plane (view pixels, image pixels for measurements).
// Threads: changed on the GUI thread, drawn on the view's render thread, both under the
// shape controller's lock.
class TrackerPlane {
public:
    TrackerPlane() = default;
    TrackerPlane(const TrackerPlane&) = delete;
    TrackerPlane& operator=(const TrackerPlane&) = delete;
    virtual ~TrackerPlane() = default;

    // Selects shape: null (nothing changed) when it cannot be selected, is selected already,
    // or lies in another plane than the selection.
    Tracker* Add(Shape* shape);
    // Deselects shape; null deselects everything.
    void Remove(Shape* shape);
    // Destroys every selected shape whose type shares a bit with mask and that can be
    // destroyed, the last selected first, then empties the selection.
    void Destroy(IShape::eType mask);
    // The selected shape (or the grip of one) under the mouse; sets the held grips unless a
    // drag runs.
    Shape* HitTest(const IMouseEvent* mouse);
    // The grips of every visible tracker whose shape is visible.
    void Render(IPainter& painter);

    // One step of a drag with the left button held: the held grip of a single shape, else
    // the whole selection.
    bool Drag(const IMouseEvent* mouse);
    // The end of a drag; nothing when the pointer did not move at all since the press. A
    // last step that repeats its point still ends the drag.
    bool EndDrag(const IMouseEvent* mouse);
    // A press of the left button: no step taken yet.
    void Press() noexcept;
    // A mouse step with the left button held, whatever it drags (the selection, or a shape
    // being plotted that the release then selects): remembered for the drag's end.
    void Step(const IMouseEvent* mouse) noexcept;
    // Moves the selection, kept inside the bounds unless a shape may protrude; mouse may be
    // null (paste).
    bool _Move(const tools::direct2d::sizef& drag, const IMouseEvent* mouse);
    bool _Transform(const tools::direct2d::sizef& drag, const IMouseEvent* mouse);
    // The grip box of every movable shape that may not protrude; (0, 0, 0, 0) for none.
    tools::direct2d::rectf _OutsideRect();

    // Drops the trackers whose shape is gone.
    void Purge();

    // The selected shapes are accessed through the trackers, first selected first.
    tools::container::set<Tracker>& Trackers() { return mTrackers; }
    int Size() const { return mTrackers.Size(); }
    bool IsEmpty() const { return mTrackers.IsEmpty(); }
    Shape* At(int i) const;
    Plane* SelectPlane() const noexcept { return mPlane; }
    uint32_t Condition() const noexcept { return mCondition; }
    bool IsDrag() const noexcept { return mDragging; }
    bool IsTransform() const noexcept { return mTransforming; }
    // The measure plane's manager, told about drags; may stay null.
    void MeasureService(IMeasureService* service, Plane* measurePlane)
    {
        mMeasure = service;
        mMeasurePlane = measurePlane;
    }

    // The condition word's group of a type: 0x10, 0x20, 0x40 or 0.
    static uint32_t Group(IShape::eType type) noexcept;

protected:
    // Rebuilds the word after trackers left.
    void _Rebuild();
    // The bounds of a drag: the shown image for measurements, else the window. Unbounded
    // without a camera view.
    tools::direct2d::sizef _Bounds(bool transform) const;

    Plane* mPlane = nullptr;
    tools::container::set<Tracker> mTrackers;
    uint32_t mCondition = 1;
    bool mDragging = false;
    bool mTransforming = false;
    // The pointer left the press position by some step since the press.
    bool mStepped = false;
    // Where the last step left the pointer (window pixels), and whether there was a step.
    tools::direct2d::pointf mLastStep;
    bool mHasStep = false;
    IMeasureService* mMeasure = nullptr;
    Plane* mMeasurePlane = nullptr;
};

}  // namespace zel::shape::base
