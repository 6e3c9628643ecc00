/*
 * Manages the selection: the trackers of the chosen shapes, which share one parent plane, and a
 * condition word describing them. Mouse handling goes Press, then Drag for the steps, then
 * EndDrag; HitTest beforehand decides which grip is held. A single shape with a held grip is
 * transformed, anything else is moved as a whole, and both are kept inside bounds by the box of
 * the grip centres. Shapes can go away while selected, which leaves trackers without an owner, so
 * the public operations call Purge before they rely on the owners.
 */
#include "shape/base/TrackerPlane.h"

#include <algorithm>
#include <limits>

#include "interface/ICameraView.h"
#include "interface/IMouseEvent.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/IMove.h"
#include "shape/ability/ITransform.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Shape.h"

namespace zel::shape::base {

using tools::direct2d::rectf;
using tools::direct2d::sizef;
using tools::graphic::pointd;

namespace {

ability::Parameter EndRecord(const Plane* plane)
{
    // Reads the plane as it is at the end of the drag, so the plane must not be null.
    return ability::Parameter{plane->Calibration(), plane->Scale(), plane->XyStagePos()};
}

// The types whose last edge snap is skipped when the mouse never moved after the press.
bool KeepsGripOnStill(IShape::eType type)
{
    // The last test is a range over the enum values, so it also takes in any type numbered between
    // the two ends.
    return type == IShape::eMeasureVLine || type == IShape::eMeasurePLine ||
           (type >= IShape::eMeasureVLineChild && type <= IShape::eMeasureYLineChild);
}

}  // namespace

// The bit becomes part of mCondition, where _Bounds reads 0x20 to choose the area for
// measurements.
uint32_t TrackerPlane::Group(IShape::eType type) noexcept
{
    if (IShape::IsMeasure(type))
        return 0x20;
    if (IShape::IsComment(type))
        return 0x10;
    if (IShape::IsSystem(type))
        return 0x40;
    return 0;
}

Shape* TrackerPlane::At(int i) const
{
    // Null stands for a tracker whose owner is gone. The index is not checked against the size.
    const Tracker* tracker = mTrackers[i];
    return tracker ? tracker->GetShape() : nullptr;
}

void TrackerPlane::Purge()
{
    bool dropped = false;
    // Runs backwards so that a removal does not shift the entries still to be visited.
    for (int i = mTrackers.Size() - 1; i >= 0; --i) {
        if (!At(i)) {
            mTrackers.Remove(i);
            dropped = true;
        }
    }
    // The condition and the plane are worked out again only if a tracker was dropped; otherwise
    // they still hold.
    if (dropped)
        _Rebuild();
}

Tracker* TrackerPlane::Add(Shape* shape)
{
    Purge();
    // A shape that already has a tracker is refused, so none can be in the selection twice.
    if (!shape || !shape->QueryInterfaceISelect() || shape->Tracker())
        return nullptr;
    // The first shape fixes the plane, and later ones must have the same parent, because the drag
    // code converts points and reads the scale through mPlane alone.
    if (!mTrackers.IsEmpty() && shape->Parent() != mPlane)
        return nullptr;
    Tracker* tracker = shape->QueryInterfaceISelect()->_MakeTracker();
    if (!tracker)
        return nullptr;
    mTrackers.Add(tracker);
    const uint32_t g = Group(shape->Type());
    const int n = mTrackers.Size();
    if (n == 1) {
        mPlane = shape->Parent();
        mCondition = 0x102 | g;
    } else if (n == 2 || (mCondition & 0x100)) {
        // 0x100 means one type, 0x200 mixed types, 0x2 a single shape and 0x4 several. Two shapes
        // of one measurement type give 0x124, and a third of another measurement type makes it
        // 0x224. Comparing with the first shape is enough, as the earlier ones are known to equal
        // it; once mixed, adding cannot undo it.
        mCondition = (At(0)->Type() == shape->Type() ? 0x100u : 0x200u) | g | 0x4;
    }
    return tracker;
}

void TrackerPlane::_Rebuild()
{
    const int n = mTrackers.Size();
    if (n == 0) {
        mPlane = nullptr;
        mCondition = 1;
        return;
    }
    // Reads the owner without a null test, so ownerless trackers have to be purged before this is
    // called.
    const uint32_t g = Group(At(0)->Type());
    if (n == 1) {
        mCondition = 0x102 | g;
    } else if (mCondition & 0x200) {
        // Only a mixed selection needs another look, since taking shapes out of a uniform one
        // leaves it uniform. Removing the odd shape from 0x224 brings back 0x124.
        bool same = true;
        for (int i = 1; i < n && same; ++i)
            same = At(i)->Type() == At(0)->Type();
        mCondition = (same ? 0x100u : 0x200u) | g | 0x4;
    }
}

void TrackerPlane::Remove(Shape* shape)
{
    if (shape) {
        for (int i = mTrackers.Size() - 1; i >= 0; --i) {
            if (At(i) == shape) {
                mTrackers.Remove(i);
                break;
            }
        }
    } else {
        // A null shape means the whole selection, which is how Destroy empties it.
        mTrackers.Release();
    }
    Purge();
    // Needed besides Purge, which rebuilds only when it finds an ownerless tracker itself.
    _Rebuild();
}

void TrackerPlane::Destroy(IShape::eType mask)
{
    Purge();
    if (mTrackers.IsEmpty())
        return;
    for (int i = mTrackers.Size() - 1; i >= 0; --i) {
        // A destroyed shape may take others with it (a measurement its label): their
        // trackers stay in place without an owner until the selection is emptied.
        Shape* shape = i < mTrackers.Size() ? At(i) : nullptr;
        // One bit shared with the mask is enough for a match.
        if (!shape || (shape->Type() & mask) == 0)
            continue;
        if (ability::IDestroy* destroy = shape->QueryInterfaceIDestroy())
            destroy->Destroy();
    }
    // Shapes the mask spared are not destroyed, but they are deselected along with the rest.
    Remove(nullptr);
}

Shape* TrackerPlane::HitTest(const IMouseEvent* mouse)
{
    Purge();
    if (mTrackers.IsEmpty() || !mouse || !mPlane || !mPlane->CameraView())
        return nullptr;
    const sizef window = mPlane->Size();
    const float x = mouse->mCurrent.x, y = mouse->mCurrent.y;
    // Tested in window pixels before the conversion to plane coordinates. The right and bottom
    // edges are outside: in a window 800 wide, 799 hits and 800 does not.
    if (!(0.0f <= x && x < window.width && 0.0f <= y && y < window.height))
        return nullptr;
    const pointd p = mPlane->Convert(mouse);
    // The last added tracker is asked first, for its grips and then its shape, so its body wins
    // over a grip of an earlier one.
    for (int i = mTrackers.Size() - 1; i >= 0; --i) {
        Tracker* tracker = mTrackers[i];
        Shape* shape = tracker->GetShape();
        const int grip = tracker->_HitTest(p);
        // During a drag the held grip must stay the same while the pointer passes over others;
        // Drag sets the flag and EndDrag clears it.
        if (!mDragging)
            tracker->Select(grip);
        if (grip >= 0)
            return shape;
        if (shape->QueryInterfaceISelect()->HitTest(p) == shape)
            return shape;
    }
    return nullptr;
}

void TrackerPlane::Render(IPainter& painter)
{
    Purge();
    if (mTrackers.IsEmpty())
        return;
    // One set of brushes serves all the trackers of this drawing.
    const Grip::Brushes brushes = Grip::Brushes::Make(painter);
    for (int i = 0; i < mTrackers.Size(); ++i) {
        Tracker* tracker = mTrackers[i];
        // The tracker's own visible flag is tested here because Tracker::Render looks only at the
        // shape's.
        if (tracker->IsVisible() && tracker->GetShape()->IsVisible())
            tracker->Render(&painter, brushes);
    }
}

sizef TrackerPlane::_Bounds(bool transform) const
{
    // Stands for no limit to the right and below. A quarter of the float maximum leaves headroom
    // for the callers' sums; the limits at 0 on the left and top still apply.
    constexpr float kUnbounded = std::numeric_limits<float>::max() / 4;
    ICameraView* view = mPlane ? mPlane->CameraView() : nullptr;
    IPresenter* presenter = view ? view->Presenter() : nullptr;
    if (!presenter)
        return sizef(kUnbounded, kUnbounded);
    // Measurements are held to the presenter's display size for moves and transforms alike; for
    // the others the area depends on which of the two it is.
    if (mCondition & 0x20) {
        const pointd shown = presenter->DisplaySize();
        return sizef(static_cast<float>(shown.x), static_cast<float>(shown.y));
    }
    if (transform)
        return mPlane->Size();
    const pointd window = presenter->ViewSize();
    return sizef(static_cast<float>(window.x), static_cast<float>(window.y));
}

rectf TrackerPlane::_OutsideRect()
{
    rectf all(0, 0, 0, 0);
    bool first = true;
    for (int i = 0; i < mTrackers.Size(); ++i) {
        Shape* shape = At(i);
        // Shapes that cannot move, and protruding ones, which _Move lets past the edges, must not
        // hold back the rest. If none is left the box is (0, 0, 0, 0).
        if (!shape || !shape->QueryInterfaceIMove() || shape->IsProtrude())
            continue;
        const rectf r = mTrackers[i]->_OutsideRect();
        // A line drawn straight up or across has a box without width or height; it still
        // counts, or it could be dragged out of the window.
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

bool TrackerPlane::_Move(const sizef& drag, const IMouseEvent* mouse)
{
    Purge();
    if (mTrackers.IsEmpty())
        return false;
    const sizef bounds = _Bounds(false);
    const rectf r = _OutsideRect();
    // One corrected step is worked out for the whole selection, so the shapes keep their
    // distances. A box with left at 30 dragged by -50 moves by -30 and stops at 0.
    float dx = drag.width, dy = drag.height;
    if (r.left + drag.width < 0)
        dx = -r.left;
    if (r.top + drag.height < 0)
        dy = -r.top;
    // Tested after the left side, so it decides when both are exceeded. With bounds 800 wide and
    // right at 790, a drag of 20 becomes 799 - 790 = 9.
    if (r.right + drag.width >= bounds.width - 1)
        dx = (bounds.width - 1) - r.right;
    if (r.bottom + drag.height >= bounds.height - 1)
        dy = (bounds.height - 1) - r.bottom;
    // (-1, -1) is passed on when there is no mouse event.
    const pointd point = mouse ? mPlane->Convert(mouse) : pointd(-1.0, -1.0);
    bool moved = false;
    for (int i = 0; i < mTrackers.Size(); ++i) {
        Shape* shape = At(i);
        ability::IMove* move = shape ? shape->QueryInterfaceIMove() : nullptr;
        if (!move)
            continue;
        // Protruding shapes take the drag as it came, without the correction.
        const sizef step = shape->IsProtrude() ? drag : sizef(dx, dy);
        move->Move(ability::IDrag::Param(step, bounds, mPlane->Calibration(), mPlane->Scale(), point,
                                         mPlane->XyStagePos()));
        // Tells that a shape was asked to move, even if the corrected step was zero.
        moved = true;
    }
    return moved;
}

bool TrackerPlane::_Transform(const sizef& drag, const IMouseEvent* mouse)
{
    // Set before the tests, so it is on even when nothing is transformed; EndDrag clears it.
    mTransforming = true;
    Purge();
    if (mTrackers.IsEmpty())
        return false;
    Shape* shape = At(0);
    ability::ITransform* transform = shape->QueryInterfaceITransform();
    if ((drag.width == 0 && drag.height == 0) || !transform)
        return false;
    const sizef bounds = _Bounds(true);
    const float maxX = bounds.width - 1, maxY = bounds.height - 1;
    const pointd point = mouse ? mPlane->Convert(mouse) : pointd(-1.0, -1.0);
    const ability::IDrag::Param step(drag, bounds, mPlane->Calibration(), mPlane->Scale(), point,
                                     mPlane->XyStagePos());
    // The transform is carried out in full first, because its effect on the grip box is only known
    // afterwards; the box is then read and any overshoot taken back.
    transform->Transform(step);
    if (!shape->IsProtrude() && shape->Tracker()) {
        const rectf r = shape->Tracker()->_OutsideRect();
        if (!(0 <= r.left && 0 <= r.top && r.right <= maxX && r.bottom <= maxY)) {
            float cx = 0, cy = 0;
            if (r.left < 0)
                cx = -r.left;
            if (r.top < 0)
                cy = -r.top;
            // With maxX 799 and the box's right at 805 the correction is -6. As in _Move, the
            // right and bottom sides decide over the left and top.
            if (r.right >= maxX)
                cx = maxX - r.right;
            if (r.bottom >= maxY)
                cy = maxY - r.bottom;
            // A copy of the first step with only the drag replaced, so bounds, point, calibration
            // and scale stay the same for the way back.
            ability::IDrag::Param back = step;
            back.mDrag = sizef(cx, cy);
            transform->Transform(back);
        }
    }
    return true;
}

void TrackerPlane::Press() noexcept
{
    // Forgets the steps of an earlier drag, so that EndDrag judges movement from this press on.
    mStepped = false;
    mHasStep = false;
}

void TrackerPlane::Step(const IMouseEvent* mouse) noexcept
{
    if (!mouse)
        return;
    const sizef step = mouse->Drag();
    // Once set, it stays through later zero steps until Press or EndDrag.
    if (step.width != 0 || step.height != 0)
        mStepped = true;
    // Kept for a zero step too: EndDrag measures the snap to an edge from this position.
    mLastStep = mouse->mCurrent;
    mHasStep = true;
}

bool TrackerPlane::Drag(const IMouseEvent* mouse)
{
    mDragging = true;
    // Recorded before the early return below, so EndDrag knows of the movement even if nothing
    // could be dragged.
    Step(mouse);
    if (mMeasure)
        mMeasure->Statistics(false);
    Purge();
    if (mTrackers.IsEmpty() || !mouse)
        return false;
    Shape* shape = At(0);
    // Several shapes, no held grip or a shape without ITransform all mean a move. EndDrag makes
    // the same choice, so the End call matches the steps before it.
    if (mTrackers.Size() == 1 && mTrackers[0]->IsSelect() && shape->QueryInterfaceITransform())
        return _Transform(mouse->Drag(), mouse);
    return _Move(mouse->Drag(), mouse);
}

bool TrackerPlane::EndDrag(const IMouseEvent* mouse)
{
    mDragging = false;
    Purge();
    // Qt repeats whole-pixel points during a drag on scaled screens, so the last step may be
    // (0, 0): only a release without any movement since the press ends nothing.
    const bool stepped = mStepped || (mouse && !(mouse->Drag() == sizef(0, 0)));
    // Copied out before the flags are cleared, so the early return below also leaves a clean state
    // for the next drag.
    const bool hasStep = mHasStep;
    mStepped = false;
    mHasStep = false;
    if (!mouse || !stepped || mTrackers.IsEmpty()) {
        mTransforming = false;
        return false;
    }
    const ability::Parameter record = EndRecord(mPlane);
    Shape* shape = At(0);
    // Kept for the statistics at the end, where the selection may have changed and the first
    // tracker may be gone.
    const IShape::eType type = shape->Type();
    ability::ITransform* transform = shape->QueryInterfaceITransform();
    bool result = false;
    if (mTrackers.Size() > 1 || !mTrackers[0]->IsSelect() || !transform) {
        for (int i = 0; i < mTrackers.Size(); ++i)
            if (ability::IMove* move = At(i) ? At(i)->QueryInterfaceIMove() : nullptr)
                result = move->EndMove(record);
    } else {
        const bool edge = mouse->mEdge.x != 0 || mouse->mEdge.y != 0;
        // True when the position before the release is still that of the press.
        const bool still = mouse->mPrevious.x == mouse->mDownL.x && mouse->mPrevious.y == mouse->mDownL.y;
        if (edge && !(KeepsGripOnStill(type) && still)) {
            // The caller has made the edge the current point; the grip stands where the last
            // step left it, so the snap is the way from there to the edge, not the last step.
            const sizef snap = hasStep ? sizef(mouse->mCurrent.x - mLastStep.x, mouse->mCurrent.y - mLastStep.y)
                                       : mouse->Drag();
            // With the last step at (790, 300) and the edge at (799, 300) the snap is (9, 0). It
            // goes through _Transform and so is kept inside the bounds like any other step.
            _Transform(snap, mouse);
        }
        // Comes after the snap, so that the shape ends in its final position.
        result = transform->EndTransform(record);
    }
    // Ending a move or transform may have taken shapes away, so ownerless trackers are dropped
    // before the measurements are updated.
    Purge();
    // The two automatic counts are left out: ending a drag on them neither turns the statistics on
    // nor updates them.
    if (type != IShape::eMeasureACount && type != IShape::eMeasureACountPickup && mMeasure) {
        mMeasure->Statistics(true);
        // The plane is passed on only when the selection lies on the measurement plane; otherwise
        // the update gets null.
        mMeasure->Update(mPlane == mMeasurePlane ? mMeasurePlane : nullptr, true);
    }
    mTransforming = false;
    return result;
}

}  // namespace zel::shape::base
