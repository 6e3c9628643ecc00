// The mouse side of the shape controller: the mouse operations, the cursor and the view
// modes that reorganise the planes for one task (grid edit, manual calibration, automatic
// count, file cut-save).

#include <mutex>

#include <QCursor>
#include <QWidget>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/IMeasureSetting.h"
#include "interface/IMouseEvent.h"
#include "interface/IPresenter.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeRenderer.h"
#include "shape/ability/IPlot.h"
#include "shape/base/Controller.h"
#include "shape/base/NormalShape.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Shape.h"
#include "tools/graphic/line.h"

namespace zel::shape::base {

using tools::direct2d::pointf;
using tools::direct2d::rectf;
using tools::graphic::pointd;
using Lock = std::lock_guard<tools::thread::critical>;

namespace {

// The plane visibility that grid edit and manual calibration restore (back, measure, front,
// comment), and what the automatic-count mode restores. Shared by every view.
bool sSavedPlanes[4] = {true, true, true, true};
// Filled on entering the automatic-count mode and read on leaving it. The label setting is also
// read by _ReleaseAutoCountSetting, which writes back the initial 1 if nothing was saved before.
struct AutoCountSaved {
    bool back = true;
    bool front = true;
    bool comment = true;
    int labels = 1;
} sAutoCountSaved;

}  // namespace

// ---- mouse -----------------------------------------------------------------------------

void Controller::MouseMove(IMouseEvent* mouse)
{
    Lock lock(mSection);
    // Also the steps of a shape being plotted: the release selects it and ends the drag.
    if (mouse->mDragL)
        mSelection.Step(mouse);
    if (!mSelection.IsEmpty() && mouse->mDragL)
        mSelection.Drag(mouse);
    // The floating point follows the mouse only while the left button is up; during a drag the
    // point is plotted at the release by _EndPlot.
    if (!mouse->mDragL && mConstruction && _EnablePlot(mCreationPlane, mouse))
        _Plot(mouse);
    _UpdateCursor(mouse);
}

void Controller::LButtonDown(IMouseEvent* mouse)
{
    Lock lock(mSection);
    mSelection.Press();
    _ChangeSelectCondition(mouse);
    mSelection.Purge();
    // A click that selects something does not start or continue a shape. In create mode _HitTest
    // sees selected shapes only, so a click on an unselected one still plots.
    if (IsCreateMode() && mSelection.IsEmpty())
        _StartPlot(mouse);
}

void Controller::LButtonUp(IMouseEvent* mouse)
{
    Lock lock(mSection);
    // The construction comes first: plotting may select a shape or finish the current one, and the
    // drag that is ended below must belong to the resulting selection.
    if (mConstruction)
        _EndPlot(mouse);
    mSelection.Purge();
    if ((mouse->mDragL || mouse->mDragR) && !mSelection.IsEmpty()) {
        // The end of a drag snaps to a detected edge just as a plotted point does.
        _ReplaceEdgeDetectionPoint(mouse);
        mSelection.EndDrag(mouse);
    }
}

// Finishing a shape has priority over opening anything. Otherwise a text comment opens its dialog,
// and a double-click elsewhere, even on empty ground, shows the properties.
void Controller::LButtonDbl(IMouseEvent* mouse)
{
    Lock lock(mSection);
    if (mConstruction) {
        _FixCreate(mouse);
        return;
    }
    Shape* shape = _HitTest(mouse);
    if (shape && shape->Type() == IShape::eCommentText) {
        _CommentDlg(shape);
    } else if (IApplication* application = _Application()) {
        application->ShowProperties(true);
    }
}

// The right button steps back one stage per press: it takes back a point of the shape being
// plotted, then leaves create mode, and only outside both does it select and allow the context
// menu.
void Controller::RButtonDown(IMouseEvent* mouse)
{
    Lock lock(mSection);
    if (mConstruction) {
        // Noted before _CancelPlot, which may discard the shape; the type is still needed to
        // choose the plane to redraw.
        const IShape::eType type = mType;
        _CancelPlot(mouse);
        mContextMenu = false;
        if (mRenderer) {
            if (IShape::IsMeasure(type))
                mRenderer->InvalidateMeasurePlane();
            else if (IShape::IsComment(type))
                mRenderer->InvalidateCommentPlane();
            mRenderer->Render();
        }
        return;
    }
    if (IsCreateMode()) {
        mType = IShape::eNone;
        _ForgetConstruction();
        mContextMenu = false;
        _Clear(nullptr);
        if (mRenderer)
            mRenderer->Render();
        if (IApplication* application = _Application())
            application->ResetMode();
        return;
    }
    _ChangeSelectCondition(mouse);
    mContextMenu = true;
}

bool Controller::EnablePan() const
{
    return mSelection.IsEmpty() && !IsCreateMode();
}

void Controller::_SetCursor(IMouseEvent* mouse, const QCursor& cursor)
{
    if (mouse->mWindow)
        mouse->mWindow->setCursor(cursor);
}

// Panning wins over create mode, and create mode over the shape under the mouse. Where the setting
// offers no cursor, the present one stays.
void Controller::_UpdateCursor(IMouseEvent* mouse)
{
    IMeasureSetting* setting = _Setting();
    if (mouse->mPan) {
        if (const QCursor* cursor = setting ? setting->DragCursor() : nullptr)
            _SetCursor(mouse, *cursor);
        return;
    }
    if (IsCreateMode()) {
        if (const QCursor* cursor = setting ? setting->Cursor() : nullptr)
            _SetCursor(mouse, *cursor);
        return;
    }
    Shape* shape = _HitTest(mouse);
    if (!shape)
        return;
    Tracker* tracker = shape->Tracker();
    if (tracker && tracker->IsSelect()) {
        static const Qt::CursorShape kSizing[] = {Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                  Qt::SizeHorCursor, Qt::SizeVerCursor};
        const int grip = tracker->Select();
        if (grip >= tracker->Grip().Size())
            return;
        // The grip names its cursor by an index into kSizing, so 2 gives the horizontal arrows. A
        // value outside 0 to 3 leaves the cursor as it was.
        const int kind = tracker->Grip()[grip].mCursor;
        if (kind < 0 || kind > 3)
            return;
        _SetCursor(mouse, QCursor(kSizing[kind]));
        return;
    }
    _SetCursor(mouse, QCursor(Qt::SizeAllCursor));
}

// ---- modes -----------------------------------------------------------------------------

void Controller::_PlaneStatus(bool save)
{
    // The order must match sSavedPlanes, as the index is the only link between a plane and its
    // saved state. A missing plane is skipped and keeps its slot.
    Plane* planes[4] = {mBackPlane, mMeasurePlane, mFrontPlane, mCommentPlane};
    for (int i = 0; i < 4; ++i) {
        if (!planes[i])
            continue;
        if (save)
            sSavedPlanes[i] = planes[i]->Visible();
        else
            planes[i]->Visible() = sSavedPlanes[i];
    }
    if (!save)
        _Render();
}

// Shared by grid edit and manual calibration: shows one plane with one shape of it, or brings the
// former view back. The visibility has to be saved before the loop below hides the planes,
// otherwise hidden planes would be restored.
void Controller::_SoloMode(IShape::eType type, Plane* plane, bool on)
{
    Mode(IShape::eNone);
    _Clear(nullptr);
    if (on)
        _PlaneStatus(true);
    // On leaving, this first shows every plane, and _PlaneStatus at the end hides again those that
    // were hidden before. Planes outside its four stay visible.
    for (int i = 0; i < mPlanes.Size(); ++i)
        mPlanes[i]->Visible() = !on;
    Shape* shape = _Find(plane, type);
    if (shape && plane) {
        if (type == IShape::eSystemLine)
            shape->Visible() = on;
        plane->Visible() = true;
        // The overlay gets the index of the shape in its plane, and the flag is inverted: false
        // while the mode is on.
        if (auto* overlay = dynamic_cast<IOverlayService*>(plane))
            overlay->Solo(!on, plane->List().Find(shape));
        if (type == IShape::eSystemGrid)
            if (auto* option = dynamic_cast<IGridOption*>(shape->Property()))
                option->mSelectable = on;
        if (on) {
            if (type == IShape::eSystemLine) {
                QWidget* window = mView ? mView->View() : nullptr;
                const float w = window ? static_cast<float>(window->width()) : 0.0f;
                const float h = window ? static_cast<float>(window->height()) : 0.0f;
                // Each entry resets the line to the middle half of the window: at 800 by 600 it
                // runs from (200, 300) to (600, 300). Without a window both ends fall on (0, 0).
                _ManualCalibLine(pointf(0.25f * w, 0.5f * h), pointf(0.75f * w, 0.5f * h));
            }
            _Select(shape, pointf(0, 0));
        }
    }
    if (!on)
        _PlaneStatus(false);
    if (mRenderer)
        mRenderer->RenderAll();
}

void Controller::GridEditMode(bool on)
{
    Lock lock(mSection);
    _SoloMode(IShape::eSystemGrid, mBackPlane, on);
}

void Controller::ManualCalibMode(bool on)
{
    Lock lock(mSection);
    _SoloMode(IShape::eSystemLine, mFrontPlane, on);
}

void Controller::_ManualCalibLine(const pointf& start, const pointf& end)
{
    auto* line = dynamic_cast<NormalShape*>(_Find(mFrontPlane, IShape::eSystemLine));
    if (!line)
        return;
    auto& points = line->Points();
    if (points.Size() < 2)
        points.Size(2);
    points[0] = pointd(start.x, start.y);
    points[1] = pointd(end.x, end.y);
    // The points were written directly, so the shape has to bring what it derives from them up to
    // date.
    line->_UpdatePoint();
}

// Measured between the two end points in the coordinates of the line, so from (200, 300) to (600,
// 300) it is 400. A missing line or fewer than two points gives 0.
double Controller::ManualCalibLineLength()
{
    Lock lock(mSection);
    auto* line = dynamic_cast<NormalShape*>(_Find(mFrontPlane, IShape::eSystemLine));
    if (!line || line->Points().Size() < 2)
        return 0.0;
    return tools::graphic::line::Distance(line->Points()[0], line->Points()[1]);
}

// The valid groups for _ReCreateMCount run from 0 to one less than this number.
int Controller::ManualCountGroup() const
{
    if (!mMeasurePlane)
        return 0;
    int count = 0;
    const auto& shapes = mMeasurePlane->List();
    for (int i = 0; i < shapes.Size(); ++i)
        if (shapes[i] && shapes[i]->Type() == IShape::eMeasureMCount)
            ++count;
    return count;
}

void Controller::AutoCountMode(bool on)
{
    Lock lock(mSection);
    IMeasureSetting* setting = _Setting();
    const bool was = mAutoCount;
    mAutoCount = on;
    if (on) {
        // Entered again while on: what is hidden now is the mode's own doing, and saving it
        // would lose what leaving must bring back.
        if (!was) {
            sAutoCountSaved.back = mBackPlane && mBackPlane->Visible();
            sAutoCountSaved.front = ShowSystemPlane();
            sAutoCountSaved.comment = ShowCommentPlane();
            // Without a setting, the value saved earlier is kept, so leaving the mode later does
            // not restore something that was never read.
            sAutoCountSaved.labels = setting ? setting->LabelDisp() : sAutoCountSaved.labels;
        }
        if (mBackPlane)
            mBackPlane->Visible() = false;
        ShowSystemPlane(false);
        ShowCommentPlane(false);
        if (setting)
            setting->LabelDisp() = 0;
        if (mMeasurePlane) {
            const auto& shapes = mMeasurePlane->List();
            // Only finished, unselected shapes are hidden; the one being worked on stays in sight.
            for (int i = 0; i < shapes.Size(); ++i)
                if (shapes[i] && !shapes[i]->IsSelect() && !shapes[i]->IsConstruction())
                    shapes[i]->Visible() = false;
        }
    } else if (was) {
        // Planes are only switched on here, never off: one that was hidden before the mode simply
        // stays hidden.
        if (mBackPlane && sAutoCountSaved.back)
            mBackPlane->Visible() = true;
        if (sAutoCountSaved.front)
            ShowSystemPlane(true);
        if (sAutoCountSaved.comment)
            ShowCommentPlane(true);
        if (setting)
            setting->LabelDisp() = sAutoCountSaved.labels;
        if (IMeasureService* measure = _Measure()) {
            IPresenter* presenter = mView ? mView->Presenter() : nullptr;
            // A zoom of -1 tells the service that there is no presenter to ask.
            measure->RefreshAutoCounts(presenter ? presenter->Zoom() : -1.0,
                                       mView ? mView->Calibration() : nullptr);
        }
        if (mMeasurePlane) {
            const auto& shapes = mMeasurePlane->List();
            // Shows all shapes of the plane, not just those hidden on entering, since no record is
            // kept of which they were.
            for (int i = 0; i < shapes.Size(); ++i)
                if (shapes[i])
                    shapes[i]->Visible() = true;
        }
    }
    if (mRenderer)
        mRenderer->RenderAll();
}

// Ends the mode with the label setting alone: the visibility of planes and shapes is left as it
// is, and nothing is rendered.
void Controller::_ReleaseAutoCountSetting()
{
    mAutoCount = false;
    if (IMeasureSetting* setting = _Setting())
        setting->LabelDisp() = sAutoCountSaved.labels;
}

// The mode has no flag of its own: it is on as long as the frame rectangle in the front plane is
// visible.
bool Controller::FileCutSaveMode() const
{
    Shape* frame = _Find(mFrontPlane, IShape::eSystemRectangle);
    return frame && frame->IsVisible();
}

void Controller::FileCutSaveMode(bool on)
{
    Lock lock(mSection);
    Shape* frame = _Find(mFrontPlane, IShape::eSystemRectangle);
    if (frame)
        frame->Visible() = on;
    // The frame becomes the only selected shape, ready to be dragged. The selection is changed
    // directly and not through _Clear and _Select, so the measure list and the properties are not
    // notified.
    mSelection.Remove(nullptr);
    if (on && frame)
        mSelection.Add(frame);
    if (mRenderer) {
        mRenderer->InvalidateFrontPlane();
        mRenderer->Render();
    }
}

rectf Controller::FileCutSaveRect()
{
    Lock lock(mSection);
    auto* frame = dynamic_cast<NormalShape*>(_Find(mFrontPlane, IShape::eSystemRectangle));
    // Without a frame the result is an empty rectangle at the origin.
    return frame ? frame->_OutsideRect(0.0f) : rectf(0, 0, 0, 0);
}

}  // namespace zel::shape::base
