// Creation of shapes by the mouse: the shape is made at the first click, follows the mouse
// with a floating point between clicks and ends by itself, by a double-click or is taken
// back point by point with the right button.

#include <mutex>

#include <QCoreApplication>
#include <QWidget>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IMouseEvent.h"
#include "interface/IPresenter.h"
#include "interface/IShapeRenderer.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/IPlot.h"
#include "shape/base/Controller.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Shape.h"
#include "shape/base/ShapeFactory.h"
#include "tools/thread/handoff.h"

namespace zel::shape::base {

using tools::direct2d::pointf;
using tools::graphic::pointd;
using Lock = std::lock_guard<tools::thread::critical>;

namespace {

// These types are bound to the displayed image: _EnablePlot keeps their points inside it, and
// _EnableConstruction refuses to start them in a rotated view.
bool IsImageBased(IShape::eType type)
{
    return type == IShape::eMeasureAutoArea || type == IShape::eMeasureAutoWidth ||
           type == IShape::eMeasureACount || type == IShape::eMeasureACountPickup;
}

}  // namespace

// Overwrites the position in the event itself, so callers must do this before they convert the
// mouse to plane coordinates. An edge of (0, 0) means that none was found, and the mouse position
// then stays as it is.
void Controller::_ReplaceEdgeDetectionPoint(IMouseEvent* mouse)
{
    IMeasureSetting* setting = _Setting();
    if (setting && setting->Edge() && (mouse->mEdge.x != 0 || mouse->mEdge.y != 0))
        mouse->mCurrent = mouse->mEdge;
}

bool Controller::_EnablePlot(Plane* plane, const IMouseEvent* mouse)
{
    // Shapes that do not depend on the image may be plotted anywhere, even without a presenter.
    if (!IsImageBased(mType))
        return true;
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    if (!presenter || !plane)
        return false;
    const pointd p = plane->Convert(mouse);
    const pointd shown = presenter->DisplaySize();
    // The upper bounds are exclusive: with a display width of 640, x is accepted from 0 up to but
    // not including 640.
    return 0 <= p.x && p.x < shown.x && 0 <= p.y && p.y < shown.y;
}

bool Controller::_EnableConstruction(Plane* plane, IMouseEvent* mouse)
{
    if (!plane || !plane->Visible())
        return false;
    if (IsImageBased(mType) && IsRotationView())
        return false;
    return _EnablePlot(plane, mouse);
}

// Hands the current mouse position to the shape as point number mPlotCount. The count is not
// raised here, so repeated calls during mouse moves address the same point until _StartPlot moves
// on to the next.
void Controller::_Plot(IMouseEvent* mouse)
{
    if (!mConstruction || !mCreationPlane)
        return;
    _ReplaceEdgeDetectionPoint(mouse);
    const pointd p = mCreationPlane->Convert(mouse);
    const pointf point(static_cast<float>(p.x), static_cast<float>(p.y));
    const ability::IPlot::Param param(point, mCreationPlane->Calibration(), mCreationPlane->Scale(),
                                      mouse->mDragL, mCreationPlane->XyStagePos());
    // If the shape answers with a shape to select, it is selected as by a plain left click,
    // without the control key.
    if (Shape* selected = mConstruction->Plot(mPlotCount, param))
        _ChangeSelectCondition(selected, point, false, true);
}

// The first click creates the shape and plots its first point; later clicks find mConstruction
// set, skip the creation and only plot.
void Controller::_StartPlot(IMouseEvent* mouse)
{
    const IShape::eType type = mType;
    if (!mConstruction && (IShape::IsComment(type) || IShape::IsMeasure(type))) {
        Plane* plane = IShape::IsComment(type) ? mCommentPlane : mMeasurePlane;
        if (!_EnableConstruction(plane, mouse))
            return;
        mCreationPlane = plane;
        // The factory gets the position as clicked. The edge correction comes with _Plot below,
        // which passes the corrected position for point 0.
        const pointd p = plane->Convert(mouse);
        const ability::IPlot::Param param(pointf(static_cast<float>(p.x), static_cast<float>(p.y)),
                                          plane->Calibration(), plane->Scale(), mouse->mDragL,
                                          plane->XyStagePos());
        Shape* shape = IShape::IsComment(type) ? CommentShapeFactory(type, param)
                                               : MeasureShapeFactory(type, param);
        if (shape) {
            plane->Add(shape);
            // A shape without IPlot is already complete after the click: it stays in the plane,
            // and both construction members remain null.
            mConstruction = shape->QueryInterfaceIPlot();
            mConstructionShape = mConstruction ? shape : nullptr;
        }
    }
    if (mCreationPlane && mConstruction && _EnablePlot(mCreationPlane, mouse)) {
        _Plot(mouse);
        // Raised after plotting: the first click plots point 0 and leaves the count at 1, so the
        // following moves plot point 1, the floating one.
        ++mPlotCount;
    }
}

bool Controller::_EndPlot(IMouseEvent* mouse)
{
    _Plot(mouse);
    if (mConstruction) {
        const int most = mConstruction->PlotMax();
        // A PlotMax of -1 means no upper limit, and such a shape ends by _FixCreate instead. With
        // a maximum of 2, the first release finds a count of 1 and goes on; the release after the
        // second click finds 2 and ends the shape.
        if (most != -1 && most <= mPlotCount)
            _EndCreate(false);
    }
    return mConstruction == nullptr;
}

void Controller::_EndCreate(bool cancel)
{
    if (!mConstruction)
        return;
    // With a PlotMin of 3, a count of 0 or 1 discards the shape, while 2 is enough to keep it.
    if (cancel || mConstruction->PlotMin() - 1 > mPlotCount) {
        _DiscardConstruction();
        return;
    }
    // Type and shape are noted before EndCreate and the notifications of _Select run, since both
    // are needed afterwards.
    const IShape::eType type = mType;
    Shape* made = mConstructionShape;
    Shape* shape = mConstruction->EndCreate();
    if (shape) {
        _Select(shape, pointf(0, 0));
    } else if (type == IShape::eMeasureACount || type == IShape::eMeasureACountPickup) {
        // For an automatic count, no shape from EndCreate means there is nothing to keep, so it is
        // discarded. Other types may answer null and still go through the steps below.
        _DiscardConstruction();
        _Redraw(IShape::eMeasure);
        return;
    }
    if (IShape::IsMeasure(type))
        if (IMeasureService* measure = _Measure()) {
            // The statistics are computed only now that the measurement is finished, and before
            // the update of the plane.
            measure->Statistics(true);
            measure->Update(mMeasurePlane, true);
        }
    if (type == IShape::eCommentText)
        _CommentDlg(made);
    else if (type == IShape::eMeasureMCount)
        if (IApplication* application = _Application())
            application->UpdateManualCountGroup();
    _ForgetConstruction();
}

// Ends a shape without a point limit; one with a limit ends by itself in _EndPlot and is ignored
// here.
void Controller::_FixCreate(IMouseEvent* mouse)
{
    if (!mConstruction || mConstruction->PlotMax() != -1)
        return;
    // Shapes that ask for it lose their last point first, so _EndCreate compares the reduced count
    // with the minimum.
    if (mConstruction->IsCancelPlotOnFixCreate())
        _CancelPlot(mouse);
    _EndCreate(false);
    const IShape::eType group = SelectShapeType();
    _Redraw(group == IShape::eComment || group == IShape::eMeasure ? group : IShape::eNone);
}

// Takes back one point. After three clicks the count is 3; it drops to 2, and _Plot at once lets
// point 2 follow the mouse again. When the count reaches 0 no fixed point is left, and the whole
// shape is discarded.
void Controller::_CancelPlot(IMouseEvent* mouse)
{
    Lock lock(mSection);
    _ReplaceEdgeDetectionPoint(mouse);
    _Clear(nullptr);
    if (mConstruction) {
        mConstruction->CancelPlot(_Parameter(mCreationPlane));
        --mPlotCount;
    }
    if (mPlotCount > 0) {
        if (_EnablePlot(mCreationPlane, mouse))
            _Plot(mouse);
    } else {
        _DiscardConstruction();
        mPlotCount = 0;
    }
}

// Resumes a finished manual count. The group is a zero-based position among the eMeasureMCount
// shapes alone: with a line, a count, an area and a count in the plane, group 1 is the fourth
// shape. A negative group or one past the last count changes nothing.
void Controller::_ReCreateMCount(int group)
{
    if (!mMeasurePlane || mMeasurePlane->List().IsEmpty() || group < 0)
        return;
    const auto& shapes = mMeasurePlane->List();
    int ordinal = 0;
    for (int i = 0; i < shapes.Size(); ++i) {
        Shape* shape = shapes[i];
        if (!shape || shape->Type() != IShape::eMeasureMCount)
            continue;
        if (ordinal++ != group)
            continue;
        ability::IPlot* plot = shape->QueryInterfaceIPlot();
        if (!plot)
            return;
        // A count still being plotted is given up before the other one resumes.
        if (mConstructionShape != shape)
            _DiscardConstruction();
        IMeasureService* measure = _Measure();
        mCreationPlane = mMeasurePlane;
        mConstruction = plot;
        mConstructionShape = shape;
        // Plotting goes on behind the existing dots: with 5 dots the next click plots point 5.
        mPlotCount = measure ? measure->DotCount(shape) : 0;
        shape->Construction() = true;
        return;
    }
}

void Controller::_CommentDlg(IShape* shape)
{
    auto* posted = dynamic_cast<Shape*>(shape);
    if (!posted)
        return;
    // The event carries the serial number and not the pointer, because it is handled later, when
    // the shape may no longer exist.
    if (QWidget* window = mView ? mView->View() : nullptr)
        tools::thread::PostEvent(window, new CommentDialogEvent(posted->Serial()));
    _Redraw(IShape::eComment);
}

}  // namespace zel::shape::base
