/*
 * Keeps a two-point segment and tells the bus when it changes, leaving cap geometry, drawing, hit
 * test and dragging to the shared helpers of comment::Line. Drags, loading and presenter events
 * all end in _UpdatePoint, which refreshes the derived state and sends the announcement.
 */
#include "shape/system/Line.h"

#include <cwchar>
#include <mutex>

#include "interface/ICameraView.h"
#include "interface/IShapeController.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Plane.h"
#include "shape/base/Tracker.h"
#include "shape/comment/Line.h"

namespace zel::shape::system {

Line::Line() : Shape(eSystemLine, new IShapeProperty)
{
    mStart.mStyle = 4;
    mEnd.mStyle = 4;
    comment::Line::_SizeCap(mStart);
    comment::Line::_SizeCap(mEnd);
    mPoints.Add(pointd(500, 200));
    mPoints.Add(pointd(700, 200));
    mVisible = false;
    // Joining comes last, because from here on an event may reach _Receive, which uses the points
    // and caps.
    _Interest(kInterestPresenter);
}

Line::~Line()
{
    // Leaves the bus while the points and caps still exist; they are destroyed only after this
    // body.
    _Leave();
}

bool Line::Realization(const wchar_t* name) const
{
    if (name && std::wcscmp(name, L"Presenter") == 0)
        return true;
    return ICommunicator::Realization(name);
}

tools::direct2d::pointf Line::Points(int end) const
{
    if (end < 0 || end >= mPoints.Size())
        return tools::direct2d::pointf();
    return _F(mPoints[end]);
}

void Line::_UpdatePoint()
{
    if (mPoints.Size() < 2) {
        _UpdateTracker();
        return;
    }
    // Caps and flag are renewed before the announcement, so a receiver that reads the line finds
    // them matching the new ends.
    comment::Line::_UpdateCaps(mStart, mEnd, mStart.mStyle, mEnd.mStyle, mPoints);
    mAxisAligned = mProperty->Antialias(mPoints[0], mPoints[1]);
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    if (view && view->Presenter()) {
        tools::container::sptr<IEvent> event(new IEvent(IEvent::eCalibrationLine));
        ICommunicator::Notify(event, kInterestCalibrationLine);
    }
    _UpdateTracker();
}

void Line::_Receive(tools::container::sptr<IEvent>& event)
{
    // Reacting to ePresenter alone keeps the line's own eCalibrationLine event from starting
    // another round.
    if (event.IsEmpty() || event->ID() != IEvent::ePresenter || !mVisible)
        return;
    ICameraView* view = mParent ? mParent->CameraView() : nullptr;
    IShapeController* controller = view ? view->ShapeController() : nullptr;
    if (!controller)
        return;  // no view whose lock guards the points
    std::lock_guard<tools::thread::critical> lock(controller->Section());
    _UpdatePoint();
}

void Line::Render(IPainter* painter)
{
    comment::Line::_RenderLine(painter, *mProperty, mPoints, mStart, mEnd, mAxisAligned);
}

base::Shape* Line::HitTest(const pointd& p)
{
    return comment::Line::_HitLine(p, mPoints, mStart, mEnd, _HitTestMarginLine()) ? this : nullptr;
}

void Line::Transform(const IDrag::Param& param)
{
    // Without a moved point there is no announcement.
    if (comment::Line::_MoveHeldPoint(mTracker, mPoints, param))
        _UpdatePoint();
}

void Line::Save(archive::Archive& archive) const
{
    NormalShape::Save(archive);
    comment::Line::_SaveCaps(archive, mStart, mEnd);
}

void Line::Load(archive::Archive& archive)
{
    NormalShape::Load(archive);
    comment::Line::_LoadCaps(archive, mStart, mEnd);
    _UpdatePoint();
}

}  // namespace zel::shape::system
