// The edit commands of the shape controller and the queries that enable them.

#include <mutex>

#include "interface/IApplication.h"
#include "interface/IMeasureSetting.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeRenderer.h"
#include "shape/archive/Archive.h"
#include "shape/base/ClipboardPlane.h"
#include "shape/base/Controller.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Shape.h"

namespace zel::shape::base {

using Lock = std::lock_guard<tools::thread::critical>;

// SelectShapeType judges the group by the first selected shape, and anything but a comment or a
// measurement leaves the call without effect. It also enters mSection a second time on the same
// thread, so the lock has to be re-entrant.
void Controller::Remove()
{
    Lock lock(mSection);
    // Read before the shapes are destroyed: on an empty selection the answer would be eNone, and
    // the group still decides below which plane is redrawn.
    const IShape::eType group = SelectShapeType();
    if (group != IShape::eComment && group != IShape::eMeasure)
        return;
    // A half-plotted shape goes first: it may be among the selected shapes, and it must not
    // stay in its plane as a shape nobody finishes.
    _DiscardConstruction();
    mSelection.Destroy(group);
    // The property helper still holds the shapes just destroyed: it lets go of them before
    // the ribbon, refreshed by the change of mode below, asks it for their properties.
    if (IMeasureSetting* setting = _Setting())
        if (IPropertyHelper* helper = setting->Helper())
            helper->ChangeSelect(this);
    mType = IShape::eNone;
    _ForgetConstruction();
    if (group == IShape::eComment) {
        _Invalidate(IShape::eComment);
    } else {
        // The service works on the measure plane after the destruction, so the removed
        // measurements no longer count.
        if (IMeasureService* measure = _Measure())
            measure->Update(mMeasurePlane, true);
        if (IApplication* application = _Application())
            application->ChangeMode(IShape::eNone);
        _Invalidate(IShape::eMeasure);
    }
    if (mRenderer)
        mRenderer->Render();
    // Comes last and for both groups, so the measure list, the property panel and the view hear of
    // the emptied selection once the planes have settled.
    _ChangeSelect();
}

void Controller::Copy()
{
    Lock lock(mSection);
    // Only comment shapes travel through the clipboard: a pasted measurement would land in
    // the comment plane.
    if (SelectShapeType() != IShape::eComment)
        return;
    if (ClipboardPlane* clipboard = _Clipboard())
        clipboard->Copy(mSelection);
}

void Controller::Cut()
{
    Lock lock(mSection);
    if (SelectShapeType() != IShape::eComment)
        return;
    ClipboardPlane* clipboard = _Clipboard();
    if (!clipboard)
        return;
    // The shapes are destroyed only when the clipboard reports success; a failed cut leaves them
    // in their plane. A shape still being plotted may be among those destroyed, hence the call
    // that forgets it.
    if (clipboard->Cut(mSelection)) {
        mSelection.Destroy(IShape::eComment);
        _ForgetDestroyedConstruction();
    }
    _Redraw(IShape::eComment);
}

// Does not look at the selected group: what is pasted depends on the clipboard alone, and the
// comment plane is the one redrawn.
void Controller::Paste()
{
    Lock lock(mSection);
    ClipboardPlane* clipboard = _Clipboard();
    if (!clipboard)
        return;
    clipboard->Paste(mSelection);
    _Redraw(IShape::eComment);
}

void Controller::ZOrder(bool front)
{
    Lock lock(mSection);
    mSelection.Purge();
    if (!mSelection.IsEmpty() && mSelection.SelectPlane())
        mSelection.SelectPlane()->ZOrder(mSelection.Trackers(), front);
    // The group is needed only to pick the plane to redraw; the reordering above works on whatever
    // plane holds the selection.
    const IShape::eType group = SelectShapeType();
    if (group != IShape::eComment && group != IShape::eMeasure)
        return;
    _Redraw(group);
}

// The selection is cleared while its shapes still exist, because _Clear reads the type of the
// first one and notifies the panels. Only then are the planes emptied, and last the construction
// is forgotten if it went with them. Shapes of the system planes stay.
void Controller::RemoveAll()
{
    Lock lock(mSection);
    _Clear(nullptr);
    if (mCommentPlane)
        mCommentPlane->RemoveAll();
    if (mMeasurePlane)
        mMeasurePlane->RemoveAll();
    _ForgetDestroyedConstruction();
    if (IApplication* application = _Application())
        application->ChangeMode(IShape::eNone);
    if (mRenderer) {
        mRenderer->InvalidateMeasurePlane();
        mRenderer->InvalidateCommentPlane();
        mRenderer->Render();
    }
}

// Keeps the same order as RemoveAll, but empties the measure plane only, so comments survive.
void Controller::RemoveMeasure()
{
    Lock lock(mSection);
    _Clear(nullptr);
    if (mMeasurePlane)
        mMeasurePlane->RemoveAll();
    _ForgetDestroyedConstruction();
    if (IApplication* application = _Application())
        application->ChangeMode(IShape::eNone);
    _Redraw(IShape::eMeasure);
}

void Controller::RemoveACountChildren(bool larger)
{
    Lock lock(mSection);
    mSelection.Purge();
    // Works on exactly one selected shape, which must be a child of an automatic count; any other
    // selection is ignored.
    if (mSelection.Size() != 1)
        return;
    Shape* particle = mSelection.At(0);
    IShape* count = particle->ParentMeasure();
    if (particle->Type() != IShape::eMeasureACountChild || !count ||
        (count->Type() != IShape::eMeasureACount && count->Type() != IShape::eMeasureACountPickup))
        return;
    IMeasureService* measure = _Measure();
    if (!measure)
        return;
    // The selection lets go of the child before Recount changes the count it belongs to. The
    // pointer taken above still tells Recount which child is the reference, and larger passes the
    // direction on.
    mSelection.Remove(nullptr);
    measure->Recount(count, particle, larger);
    mSelection.Purge();
    _Redraw(IShape::eMeasure);
}

// A shape being plotted blocks the command, even if the planes hold other shapes. Shapes of the
// system planes do not enable it, as RemoveAll would not touch them.
bool Controller::EnableRemoveAll() const
{
    if (mConstruction)
        return false;
    return (mCommentPlane && !mCommentPlane->List().IsEmpty()) ||
           (mMeasurePlane && !mMeasurePlane->List().IsEmpty());
}

bool Controller::EnableRemove() const
{
    const Plane* plane = mSelection.SelectPlane();
    return !mSelection.IsEmpty() && plane && plane->Type() != Plane::eSystem;
}

// Narrower than EnableRemove: the comment plane is required, in line with the group test in Copy
// and Cut.
bool Controller::EnableCopyCut() const
{
    const Plane* plane = mSelection.SelectPlane();
    return !mSelection.IsEmpty() && plane && plane->Type() == Plane::eComment;
}

bool Controller::EnablePaste() const
{
    // The clipboard is a static member of Archive, so the answer does not depend on this
    // controller's planes or selection.
    return !archive::Archive::mClipboard.IsEmpty();
}

bool Controller::EnableSelectMeasure() const
{
    return mMeasurePlane && !mMeasurePlane->List().IsEmpty();
}

bool Controller::EnableSelectComment() const
{
    return mCommentPlane && !mCommentPlane->List().IsEmpty();
}

}  // namespace zel::shape::base
