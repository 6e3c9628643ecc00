/*
 * Sets up, draws and tears down the shape planes of one image view, and handles their visibility,
 * scale and the shape being plotted. Initialize has to run first: it makes the planes through a
 * replaceable maker, fills the back and front ones with overlays and links the selection to the
 * measure plane. Later changes take mSection, alter planes or shapes and wake the renderer; the
 * render thread then enters Draw under the same lock. The creation mode and the plane maker are
 * shared by all controllers.
 */
#include "shape/base/Controller.h"

#include <array>
#include <mutex>

#include <QCoreApplication>
#include <QCursor>
#include <QWidget>

#include "interface/IApplication.h"
#include "interface/ICameraView.h"
#include "interface/ICommunicator.h"
#include "interface/IMeasureSetting.h"
#include "interface/IMouseEvent.h"
#include "interface/IPainter.h"
#include "interface/IPresenter.h"
#include "interface/IProperties.h"
#include "interface/IPropertyHelper.h"
#include "interface/IShapeOption.h"
#include "interface/IShapeRenderer.h"
#include "interface/ViewLayer.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/IPlot.h"
#include "shape/base/ClipboardPlane.h"
#include "shape/base/NormalShape.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Shape.h"
#include "shape/base/ShapeFactory.h"
#include "tools/graphic/line.h"

namespace zel::shape::base {

using tools::direct2d::color;
using tools::direct2d::pointf;
using tools::direct2d::rectf;
using tools::direct2d::sizef;
using tools::graphic::pointd;
using Lock = std::lock_guard<tools::thread::critical>;

// Shared by all controllers, so one controller's mSection cannot guard it; being atomic lets Mode
// and IsCreateMode read it without a lock.
std::atomic<IShape::eType> Controller::mType{IShape::eNone};
int Controller::mInstanceCount = 0;

namespace {

// The overlays every view holds, in the order they are made, and their planes.
struct Overlay {
    IShape::eType type;
    bool back;
};
// The grid is the only back overlay. ShowSystemShape and SystemShape count on that when they pick
// the plane to search from the type alone, so a second back overlay would not be found by them.
constexpr Overlay kOverlays[] = {
    {IShape::eSystemGrid, true},         {IShape::eSystemScale, false},
    {IShape::eSystemScaleInfo, false},   {IShape::eSystemCalibrationInfo, false},
    {IShape::eSystemImageInfo, false},   {IShape::eSystemCalendar, false},
    {IShape::eSystemLine, false},        {IShape::eSystemRectangle, false},
};

// The cursor colours by the measure setting's index.
constexpr color kCursorColors[] = {
    color(1, 0, 0, 1), color(0, 128.0f / 255.0f, 0, 1), color(0, 0, 1, 1), color(1, 1, 0, 1),
    color(0, 1, 1, 1), color(1, 0, 1, 1),               color(0, 0, 0, 1), color(1, 1, 1, 1),
};

// Back and front both become system planes. The comment role needs a ClipboardPlane, since
// _Clipboard casts to that type and gives null for a plain plane.
Plane* PlainPlane(PlaneRole role, ICameraView* view, Controller*)
{
    switch (role) {
    case PlaneRole::eMeasure:
        return new Plane(Plane::eMeasure, view);
    case PlaneRole::eComment:
        return new ClipboardPlane(view);
    default:
        return new Plane(Plane::eSystem, view);
    }
}

PlaneMaker sPlaneMaker = nullptr;

}  // namespace

// Takes effect for controllers initialised afterwards, because Initialize makes the planes;
// existing controllers keep theirs. The returned maker lets a caller put the previous one back,
// and passing null restores the plain planes.
PlaneMaker InstallPlaneMaker(PlaneMaker maker)
{
    const PlaneMaker previous = sPlaneMaker;
    sPlaneMaker = maker;
    return previous;
}

Plane* MakePlane(PlaneRole role, ICameraView* view, Controller* controller)
{
    Plane* plane = sPlaneMaker ? sPlaneMaker(role, view, controller) : nullptr;
    return plane ? plane : PlainPlane(role, view, controller);
}

// ---- construction ----------------------------------------------------------------------

Controller::Controller()
{
    ++mInstanceCount;
}

Controller::~Controller()
{
    // The mode outlives a single view, so only the last controller to go resets it: with two views
    // open, closing one takes the count from 2 to 1 and leaves the mode alone.
    if (--mInstanceCount == 0)
        mType = IShape::eNone;
    Lock lock(mSection);
    _LeaveHelper();
    if (mAutoCount)
        _ReleaseAutoCountSetting();
    // The shape under construction goes with its plane.
    _ForgetConstruction();
    // Releasing the planes destroys their shapes and leaves the trackers without owners, which is
    // what lets Purge drop them from the selection. The helper was left earlier, while the shapes
    // it may hold still existed.
    mPlanes.Release();
    mSelection.Purge();
}

void Controller::Initialize(ICameraView* view, IShapeRenderer* renderer)
{
    Lock lock(mSection);
    mView = view;
    mRenderer = renderer;
    mBackPlane = MakePlane(PlaneRole::eBack, view, this);
    mMeasurePlane = MakePlane(PlaneRole::eMeasure, view, this);
    mFrontPlane = MakePlane(PlaneRole::eFront, view, this);
    mCommentPlane = MakePlane(PlaneRole::eComment, view, this);
    mPlanes.Add(mBackPlane);
    mPlanes.Add(mMeasurePlane);
    mPlanes.Add(mFrontPlane);
    mPlanes.Add(mCommentPlane);
    // Types for which the factory gives null are skipped. The shapes go in before the planes' own
    // Initialize below, so each plane finds its overlays already in its list.
    for (const Overlay& overlay : kOverlays)
        if (Shape* shape = ShapeFactory(overlay.type))
            (overlay.back ? mBackPlane : mFrontPlane)->Add(shape);
    for (int i = 0; i < mPlanes.Size(); ++i)
        mPlanes[i]->Initialize();
    mSelection.MeasureService(_Measure(), mMeasurePlane);
}

void Controller::InitializeSysShapePos()
{
    Lock lock(mSection);
    for (Plane* plane : {mBackPlane, mFrontPlane})
        if (auto* overlay = dynamic_cast<IOverlayService*>(plane))
            overlay->InitializePosition();
}

void Controller::Terminate()
{
    Lock lock(mSection);
    // The view is closing, and it need not be the one in front: its emptied selection is told
    // to the measure list alone. Handing it to the property helper, the properties window or
    // the ribbon would take them from the active view for a controller about to go.
    const IShape::eType group = SelectShapeType();
    // The group is read above, before the selection is emptied, so that the redraw still marks the
    // layer on which the shapes were selected.
    mSelection.Remove(nullptr);
    _Redraw(group);
    _ChangeMeasureList();
    _LeaveHelper();
}

// ---- helpers ---------------------------------------------------------------------------

IApplication* Controller::_Application()
{
    return IApplication::Instance();
}

IMeasureSetting* Controller::_Setting()
{
    IApplication* application = _Application();
    return application ? application->MeasureSetting() : nullptr;
}

void Controller::_LeaveHelper()
{
    if (IMeasureSetting* setting = _Setting())
        if (IPropertyHelper* helper = setting->Helper())
            helper->Forget(this);
}

IMeasureService* Controller::_Measure() const
{
    return dynamic_cast<IMeasureService*>(mMeasurePlane);
}

ClipboardPlane* Controller::_Clipboard() const
{
    return dynamic_cast<ClipboardPlane*>(mCommentPlane);
}

Shape* Controller::_Find(Plane* plane, IShape::eType type) const
{
    if (!plane)
        return nullptr;
    const auto& shapes = plane->List();
    for (int i = 0; i < shapes.Size(); ++i)
        if (shapes[i] && shapes[i]->Type() == type)
            return shapes[i];
    return nullptr;
}

ability::Parameter Controller::_Parameter(const Plane* plane) const
{
    if (!plane)
        return ability::Parameter{};
    return ability::Parameter{plane->Calibration(), plane->Scale(), plane->XyStagePos()};
}

void Controller::_Invalidate(IShape::eType group)
{
    if (!mRenderer)
        return;
    switch (group) {
    case IShape::eComment:
        mRenderer->InvalidateCommentPlane();
        break;
    case IShape::eMeasure:
        mRenderer->InvalidateMeasurePlane();
        break;
    case IShape::eSystem:
        mRenderer->InvalidateFrontPlane();
        break;
    case IShape::eSystemGrid:
        mRenderer->InvalidateBackPlane();
        break;
    default:
        break;
    }
}

void Controller::_Redraw(IShape::eType group)
{
    _Invalidate(group);
    if (mRenderer)
        mRenderer->Render();
}

void Controller::_ForgetConstruction()
{
    mConstruction = nullptr;
    mConstructionShape = nullptr;
    mCreationPlane = nullptr;
    mPlotCount = 0;
}

void Controller::_Render()
{
    if (mView)
        mView->Render();
}

bool Controller::IsRotationView() const
{
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    return presenter &&
           (presenter->FlipHorizontal() || presenter->FlipVertical() || presenter->Rotation() != 0.0);
}

// The width is cut to a whole number before the test: 1920 leaves no remainder and passes, 1000
// leaves 8 and fails. Without a presenter the answer is false.
bool Controller::IsSupportedImage() const
{
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    return presenter && static_cast<int64_t>(presenter->ImageSize().x) % 16 == 0;
}

// ---- drawing ---------------------------------------------------------------------------

Plane* Controller::_PlaneOf(eViewLayer layer) const
{
    // Ordered by layer, which differs from the hit-testing order of mPlanes: eLayerFrontOverlay is
    // 3, so 3 - 1 = 2 picks mFrontPlane. The layer must lie between eLayerMeasure and
    // eLayerComment; Draw and DrawsOn check that before they call.
    const std::array<Plane*, 4> planes = {mMeasurePlane, mBackPlane, mFrontPlane, mCommentPlane};
    static_assert(eLayerMeasure == 1 && eLayerBackOverlay == 2 && eLayerFrontOverlay == 3 && eLayerComment == 4,
                  "the planes stand in their layers' order");
    return planes[static_cast<size_t>(layer - eLayerMeasure)];
}

void Controller::Draw(eViewLayer layer, IPainter& painter)
{
    // The render thread enters here while the GUI thread may be changing shapes, so the lock spans
    // the whole drawing of a layer.
    Lock lock(mSection);
    if (layer >= eLayerMeasure && layer <= eLayerComment) {
        if (Plane* plane = _PlaneOf(layer))
            plane->Render(&painter);
        return;
    }
    if (layer == eLayerEdgeMarker) {
        IMeasureSetting* setting = _Setting();
        int index = setting ? setting->CursorColor() : 0;
        // The setting bounds its value when read, but a value written by hand must not index
        // past the table either.
        if (index < 0 || index >= static_cast<int>(std::size(kCursorColors)))
            index = 0;
        tools::direct2d::brush brush = painter.Target().CreateSolidBrush(kCursorColors[index]);
        IMouseEvent* mouse = mView ? mView->MouseEvent() : nullptr;
        const pointf edge = mouse ? mouse->mEdge : pointf();
        painter.Ellipse(tools::direct2d::ellipse(edge, 5.0f, 5.0f), brush, 2.0f,
                        tools::direct2d::dash_style::solid);
        return;
    }
    if (layer == eLayerSelection && !mSelection.IsEmpty())
        mSelection.Render(painter);
}

// The edge marker and the selection lie outside the plane range and get true without a look at
// their state; Draw then decides whether there is something to draw. A plane layer gives true only
// when its plane exists and has something to show.
bool Controller::DrawsOn(eViewLayer layer)
{
    if (layer < eLayerMeasure || layer > eLayerComment)
        return true;
    Lock lock(mSection);
    const Plane* plane = _PlaneOf(layer);
    return plane && plane->Shows();
}

// ---- creation mode and notifications ---------------------------------------------------

void Controller::_DiscardConstruction()
{
    if (!mConstruction)
        return;
    // The plane and the destroy interface are taken before the fields are cleared, and the fields
    // are cleared before Destroy, so code run by the destruction no longer sees a shape under
    // construction.
    Plane* plane = mCreationPlane;
    ability::IDestroy* destroy = mConstruction->QueryInterfaceIDestroyAsIPlot();
    _ForgetConstruction();
    if (destroy)
        destroy->Destroy();
    // A half-plotted shape may have been selected by its own plotting: its tracker has
    // lost its owner now and leaves the selection at once.
    mSelection.Purge();
    // The measure service is told only after the shape is gone, so that its update sees the plane
    // without it.
    if (plane && plane == mMeasurePlane)
        if (IMeasureService* measure = _Measure())
            measure->Update(mMeasurePlane, true);
}

void Controller::_ForgetDestroyedConstruction()
{
    if (!mConstruction)
        return;
    // mConstructionShape may point to a destroyed shape here, so it is only looked up in its
    // plane's list and not dereferenced. Still listed means still alive.
    if (mCreationPlane && mCreationPlane->List().Find(mConstructionShape) >= 0)
        return;
    _ForgetConstruction();
}

void Controller::Mode(IShape::eType type)
{
    Lock lock(mSection);
    // The half-plotted shape goes first, while the old mode still holds. The new mode is stored
    // before the selection is cleared, so whatever _Clear sets off already sees it.
    _DiscardConstruction();
    mType = type;
    _Clear(nullptr);
    // A comment drawn on a hidden plane would not be seen, so the plane is shown. ShowCommentPlane
    // locks mSection again, which works because the lock is re-entrant.
    if (IShape::IsComment(type))
        ShowCommentPlane(true);
}

bool Controller::CheckContextMenuFlag()
{
    // Reading consumes the flag: a second call gives false until something sets it again.
    const bool flag = mContextMenu;
    mContextMenu = false;
    return flag;
}

void Controller::ChangeScale()
{
    Lock lock(mSection);
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    // Without a presenter the zoom passed on is -1.0, and without a view the calibration is null.
    // The comment plane is left out of the loop here and in ChangeCalibration, so its shapes are
    // not told.
    const ability::Parameter parameter{mView ? mView->Calibration() : nullptr,
                                       presenter ? presenter->Zoom() : -1.0, pointd()};
    for (Plane* plane : {mFrontPlane, mMeasurePlane, mBackPlane})
        if (plane)
            plane->ChangeScale(parameter);
}

void Controller::ChangeCalibration()
{
    Lock lock(mSection);
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    const double zoom = presenter ? presenter->Zoom() : -1.0;
    const ICalibration* calibration = mView ? mView->Calibration() : nullptr;
    for (Plane* plane : {mFrontPlane, mMeasurePlane, mBackPlane})
        if (plane)
            plane->ChangeCalibration(zoom, calibration);
    // The three layers are marked first and one Render follows, so the changed planes are redrawn
    // together.
    if (mRenderer) {
        mRenderer->InvalidateFrontPlane();
        mRenderer->InvalidateMeasurePlane();
        mRenderer->InvalidateBackPlane();
        mRenderer->Render();
    }
}

void Controller::ChangeViewSize()
{
    Lock lock(mSection);
    IPresenter* presenter = mView ? mView->Presenter() : nullptr;
    if (!presenter)
        return;
    const pointd size = presenter->ViewSize();
    const sizef view(static_cast<float>(size.x), static_cast<float>(size.y));
    for (Plane* plane : {mFrontPlane, mBackPlane})
        if (auto* overlay = dynamic_cast<IOverlayService*>(plane))
            overlay->ChangeViewSize(view);
}

// ---- visibility ------------------------------------------------------------------------

void Controller::HideAllShape(bool hide)
{
    Lock lock(mSection);
    mHideAll = hide;
    if (mRenderer)
        mRenderer->Render();
}

bool Controller::ShowSystemShape(IShape::eType type) const
{
    Shape* shape = _Find(type == IShape::eSystemGrid ? mBackPlane : mFrontPlane, type);
    return shape && shape->IsVisible();
}

void Controller::ShowSystemShape(IShape::eType type, bool show)
{
    Lock lock(mSection);
    const bool grid = type == IShape::eSystemGrid;
    if (Shape* shape = _Find(grid ? mBackPlane : mFrontPlane, type)) {
        shape->Visible() = show;
        // The choice is also stored as the type's default in the measure setting, but only if this
        // view has such an overlay. The redraw below happens either way.
        if (IMeasureSetting* setting = _Setting())
            setting->DefaultVisibleShape(type) = show;
    }
    _Redraw(grid ? IShape::eSystemGrid : IShape::eSystem);
}

void Controller::_ShowPlane(Plane* plane, bool show, IShape::eType group)
{
    Lock lock(mSection);
    if (plane)
        plane->Visible() = show;
    _Redraw(group);
}

bool Controller::ShowMeasurePlane() const
{
    return mMeasurePlane && mMeasurePlane->Visible();
}

void Controller::ShowMeasurePlane(bool show)
{
    _ShowPlane(mMeasurePlane, show, IShape::eMeasure);
}

bool Controller::ShowCommentPlane() const
{
    return mCommentPlane && mCommentPlane->Visible();
}

void Controller::ShowCommentPlane(bool show)
{
    _ShowPlane(mCommentPlane, show, IShape::eComment);
}

bool Controller::ShowSystemPlane() const
{
    return mFrontPlane && mFrontPlane->Visible();
}

void Controller::ShowSystemPlane(bool show)
{
    _ShowPlane(mFrontPlane, show, IShape::eSystem);
}

IShape* Controller::SystemShape(IShape::eType type)
{
    Lock lock(mSection);
    return _Find(type == IShape::eSystemGrid ? mBackPlane : mFrontPlane, type);
}

// Searching by serial lets a caller name a shape without keeping a pointer: a shape destroyed in
// the meantime is not found, and the result is null. All planes are searched, so the serial needs
// no plane with it.
IShape* Controller::PostedShape(uint64_t serial)
{
    Lock lock(mSection);
    for (int p = 0; p < mPlanes.Size(); ++p) {
        const auto& shapes = mPlanes[p]->List();
        for (int i = 0; i < shapes.Size(); ++i)
            if (shapes[i] && shapes[i]->Serial() == serial)
                return shapes[i];
    }
    return nullptr;
}

// ---- lists and settings ----------------------------------------------------------------

void Controller::UpdateMeasureView()
{
    Lock lock(mSection);
    if (IMeasureService* measure = _Measure())
        measure->Update(mMeasurePlane, true);
    _Redraw(IShape::eMeasure);
}

tools::container::array<IOutputItem*> Controller::MeasureList()
{
    Lock lock(mSection);
    IMeasureService* measure = _Measure();
    return measure ? measure->MeasureList() : tools::container::array<IOutputItem*>();
}

tools::container::array<IOutputItem*> Controller::StatisticsList()
{
    Lock lock(mSection);
    IMeasureService* measure = _Measure();
    return measure ? measure->StatisticsList() : tools::container::array<IOutputItem*>();
}

namespace {
// Where the edge references point when there is no measure setting (no application yet).
bool sNoEdge = false;
int sNoEdgeValue = 0;
}  // namespace

// Hands out a reference to the measure setting's own value, so assigning to the result changes the
// setting itself. Without a setting the write lands in the fallback above and does not carry over
// once a setting exists.
bool& Controller::EdgeDetection()
{
    IMeasureSetting* setting = _Setting();
    return setting ? setting->Edge() : sNoEdge;
}

int& Controller::EdgeDistance()
{
    IMeasureSetting* setting = _Setting();
    return setting ? setting->EdgeDistance() : sNoEdgeValue;
}

int& Controller::EdgeThreshold()
{
    IMeasureSetting* setting = _Setting();
    return setting ? setting->EdgeThreshold() : sNoEdgeValue;
}

}  // namespace zel::shape::base
