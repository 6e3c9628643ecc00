#pragma once

// A world for the shape controller: a fake camera view (presenter, mouse event), renderer
// and application with a plain measure setting; stub shapes for every comment, measurement
// and overlay code the tests draw; a measure plane that counts what the controller asks of
// its manager. Mouse helpers drive the controller as the view would.

#include <memory>
#include <string>
#include <vector>

#include <QCursor>
#include <QPoint>

#include <gtest/gtest.h>

#include "interface/IMouseEvent.h"
#include "shape/ability/IDestroy.h"
#include "shape/ability/IMove.h"
#include "shape/ability/IPlot.h"
#include "shape/ability/ITransform.h"
#include "shape/archive/Archive.h"
#include "shape/base/Controller.h"
#include "shape/base/NormalShape.h"
#include "shape/base/Plane.h"
#include "shape/base/PlaneServices.h"
#include "shape/base/Setting.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"
#include "shape/comment/CommentCatalogue.h"
#include "shape/measure/AssemblyCatalogue.h"
#include "shape/measure/MeasureCatalogue.h"
#include "shape/system/SystemCatalogue.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/FakeShapeRenderer.h"
#include "tests/shape/shape_fixtures.h"

namespace zel::shape::test {

using tools::direct2d::pointf;
using tools::direct2d::sizef;
using tools::graphic::pointd;

// How a stub type is plotted: its fixed-point limits and the points its constructor puts
// at the first click.
struct PlotLimits {
    int max;
    int min;
    int initial;
};

inline PlotLimits LimitsOf(IShape::eType type)
{
    switch (type) {
    case IShape::eCommentRectangle:
    case IShape::eCommentText:
        return {1, 1, 2};
    case IShape::eCommentPolyline:
    case IShape::eMeasureArea:
        return {-1, 2, 1};
    case IShape::eCommentPolygon:
        return {-1, 3, 1};
    default:
        return {2, 2, 1};  // lines and everything else
    }
}

// A shape of any code: plotted point by point, moved, its held grip dragged, destroyed.
// Boxes (the comment rectangle and text, the overlay frame) carry the eight box grips;
// the others one grip per point. Records every move and end of drag.
class PlotShape : public base::NormalShape,
                  public ability::IPlot,
                  public ability::IMove,
                  public ability::ITransform,
                  public ability::IDestroy {
public:
    explicit PlotShape(IShape::eType type, const ability::IPlot::Param* first = nullptr)
        : NormalShape(type, new StubProperty), mLimits(LimitsOf(type))
    {
        if (first)
            for (int i = 0; i < mLimits.initial; ++i)
                mPoints.Add(pointd(first->mPoint.x, first->mPoint.y));
    }

    bool IsBox() const
    {
        return Type() == eCommentRectangle || Type() == eCommentText || Type() == eSystemRectangle;
    }

    // Drawing and hitting.
    void Render(IPainter*) override { ++mRendered; }
    base::Shape* HitTest(const pointd& p) override
    {
        if (mPoints.IsEmpty())
            return nullptr;
        const auto r = _OutsideRect(4.0f);
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom ? this : nullptr;
    }
    void _UpdatePoint() override { _UpdateTracker(); }
    void _SetGrip() override
    {
        if (IsBox())
            base::Tracker::Set8(Tracker());
        else
            NormalShape::_SetGrip();
    }
    void _UpdateTracker() override
    {
        if (!Tracker())
            return;
        if (IsBox() && mPoints.Size() >= 2)
            base::Tracker::Update8(Tracker(), mPoints[0], mPoints[1]);
        else if (!IsBox())
            NormalShape::_UpdateTracker();
    }

    // Abilities.
    ability::IPlot* QueryInterfaceIPlot() override { return this; }
    ability::IMove* QueryInterfaceIMove() override { return this; }
    ability::ITransform* QueryInterfaceITransform() override { return IsBox() ? nullptr : this; }
    ability::IDestroy* QueryInterfaceIDestroy() override { return this; }
    ability::IDestroy* QueryInterfaceIDestroyAsIPlot() override { return this; }
    bool IsProtrude() const override { return mProtrude; }

    base::Shape* Plot(int index, const ability::IPlot::Param& p) override
    {
        mConstruction = true;
        ++mPlots;
        if (index < mPoints.Size())
            mPoints[index] = pointd(p.mPoint.x, p.mPoint.y);
        else if (mLimits.max == -1 || index < mLimits.max)
            mPoints.Add(pointd(p.mPoint.x, p.mPoint.y));
        _UpdatePoint();
        return mSelectOnPlot ? this : nullptr;
    }
    int PlotMin() const override { return mLimits.min; }
    int PlotMax() const override { return mLimits.max; }
    base::Shape* EndCreate() override
    {
        mConstruction = false;
        ++mEnded;
        return mEndReturnsNull ? nullptr : this;
    }
    void CancelPlot(const ability::Parameter&) override
    {
        if (!mPoints.IsEmpty())
            mPoints.Remove(mPoints.Size() - 1);
        _UpdatePoint();
    }
    void Move(const IDrag::Param& p) override
    {
        mMoves.push_back(p.mDrag);
        mBounds = p.mSize;
        for (int i = 0; i < mPoints.Size(); ++i)
            mPoints[i] = pointd(mPoints[i].x + p.mDrag.width, mPoints[i].y + p.mDrag.height);
        _UpdatePoint();
    }
    bool EndMove(const ability::Parameter&) override
    {
        ++mEndMoves;
        return true;
    }
    void Transform(const IDrag::Param& p) override
    {
        ++mTransforms;
        const int grip = Tracker() ? Tracker()->Select() : -1;
        if (grip >= 0 && grip < mPoints.Size())
            mPoints[grip] = pointd(mPoints[grip].x + p.mDrag.width, mPoints[grip].y + p.mDrag.height);
        _UpdatePoint();
    }
    bool EndTransform(const ability::Parameter&) override
    {
        ++mEndTransforms;
        return true;
    }
    void Destroy() override
    {
        auto shapes = Parent()->List();  // shares the plane's set: removing deletes this
        shapes.Remove(this);
    }

    void Box(double l, double t, double r, double b)
    {
        mPoints.Release();
        mPoints.Add(pointd(l, t));
        if (!(l == r && t == b) || IsBox())
            mPoints.Add(pointd(r, b));
        _UpdatePoint();
    }

    PlotLimits mLimits;
    bool mProtrude = false;
    bool mSelectOnPlot = false;
    bool mEndReturnsNull = false;
    int mRendered = 0, mPlots = 0, mEnded = 0, mEndMoves = 0, mTransforms = 0, mEndTransforms = 0;
    std::vector<sizef> mMoves;
    sizef mBounds;
};

inline base::Shape* MakePlotShape(IShape::eType type, const ability::IPlot::Param& param)
{
    // The factory's zero parameter makes an empty shape for a loader to fill.
    const bool fromFactory = param.mScale == 0.0 && param.mPoint == pointf();
    return new PlotShape(type, fromFactory ? nullptr : &param);
}

inline base::Shape* MakeOverlay(IShape::eType type, const ability::IPlot::Param&)
{
    // Out of the way of the shapes the tests draw; the frame and the calibration line start
    // hidden, as their modes show them.
    auto* shape = new PlotShape(type);
    shape->Box(600, 520, 650, 560);
    if (type == IShape::eSystemRectangle || type == IShape::eSystemLine)
        shape->Visible() = false;
    return shape;
}

// A measure plane that records what the controller asks of its manager.
class CountingMeasurePlane : public base::Plane, public base::IMeasureService {
public:
    explicit CountingMeasurePlane(ICameraView* view) : Plane(eMeasure, view) {}
    void Update(Plane* plane, bool renumber) override
    {
        mCalls.push_back(std::string("Update(") + (plane == this ? "measure" : "null") +
                         (renumber ? ",renumber)" : ")"));
    }
    void Statistics(bool on) override { mCalls.push_back(on ? "Statistics(on)" : "Statistics(off)"); }
    tools::container::array<IOutputItem*> MeasureList() override { return {}; }
    tools::container::array<IOutputItem*> StatisticsList() override { return {}; }
    void RefreshAutoCounts(double, const ICalibration*) override { mCalls.push_back("RefreshAutoCounts"); }
    void Recount(IShape*, base::Shape*, bool) override { mCalls.push_back("Recount"); }
    int DotCount(base::Shape* count) override
    {
        return static_cast<base::NormalShape*>(count)->Points().Size();
    }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(mCalls.begin(), mCalls.end(), call));
    }
    std::vector<std::string> mCalls;
};

inline base::Plane* CountingPlanes(base::PlaneRole role, ICameraView* view, base::Controller*)
{
    if (role == base::PlaneRole::eMeasure)
        return new CountingMeasurePlane(view);
    return nullptr;  // the plain planes for the others
}

// The codes the tests draw or find at start.
inline const std::vector<IShape::eType>& StubbedTypes()
{
    static const std::vector<IShape::eType> types = {
        IShape::eCommentLine,     IShape::eCommentPolyline, IShape::eCommentRectangle,
        IShape::eCommentPolygon,  IShape::eCommentText,     IShape::eMeasureLine,
        IShape::eMeasureArea,     IShape::eMeasureAutoArea, IShape::eMeasureMCount,
        IShape::eMeasureXLine,
    };
    return types;
}

inline const std::vector<IShape::eType>& OverlayTypes()
{
    static const std::vector<IShape::eType> types = {
        IShape::eSystemGrid,      IShape::eSystemScale,    IShape::eSystemScaleInfo,
        IShape::eSystemCalibrationInfo, IShape::eSystemImageInfo, IShape::eSystemCalendar,
        IShape::eSystemRectangle, IShape::eSystemLine,
    };
    return types;
}

// The controller with its cursor changes recorded instead of shown.
class WatchedController : public base::Controller {
public:
    std::vector<Qt::CursorShape> mCursors;
    using Controller::_Clear;

protected:
    void _SetCursor(IMouseEvent*, const QCursor& cursor) override { mCursors.push_back(cursor.shape()); }
};

class ControllerWorld : public ::testing::Test {
protected:
    // Before any fixture member: the measure setting holds cursors.
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        for (auto t : StubbedTypes())
            base::InstallShapeCreator(t, &MakePlotShape);
        for (auto t : OverlayTypes())
            base::InstallShapeCreator(t, &MakeOverlay);
        mPlaneMaker = base::InstallPlaneMaker(&CountingPlanes);
        archive::Archive::mClipboard.Clear();
        mApplication.mMeasureSetting = &mSetting;
        mView.mPresenter.mViewSize = pointd(800, 600);
        mView.mPresenter.mImageSize = pointd(400, 300);
        mView.mPresenter.mZoom = 1.0;
        mController = std::make_unique<WatchedController>();
        mController->Initialize(&mView, &mRenderer);
    }
    void TearDown() override
    {
        mController.reset();
        base::InstallPlaneMaker(mPlaneMaker);
        for (auto t : StubbedTypes())
            base::InstallShapeCreator(t, nullptr);
        for (auto t : OverlayTypes())
            base::InstallShapeCreator(t, nullptr);
        // The library's own constructors back, for the tests that use the real shapes.
        comment::InstallCommentShapes();
        measure::InstallMeasureShapes();
        measure::InstallAssemblyShapes();
        system::InstallSystemShapes();
        archive::Archive::mClipboard.Clear();
    }

    base::PlaneMaker mPlaneMaker = nullptr;  // the library's, put back afterwards

    WatchedController& C() { return *mController; }
    base::Plane* PlaneAt(int i) { return const_cast<base::Plane*>(C().Planes()[i]); }
    base::Plane* Back() { return PlaneAt(0); }
    CountingMeasurePlane* Measure() { return static_cast<CountingMeasurePlane*>(PlaneAt(1)); }
    base::Plane* Front() { return PlaneAt(2); }
    base::Plane* Comment() { return PlaneAt(3); }

    // A shape put straight into a plane, as a loaded file would.
    PlotShape* Put(base::Plane* plane, IShape::eType type, double l, double t, double r, double b)
    {
        auto* shape = new PlotShape(type);
        shape->Box(l, t, r, b);
        plane->Add(shape);
        return shape;
    }

    // The mouse as the view drives it: the event is updated, then the controller is called.
    void Down(int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        mMouse.LDown(QPoint(x, y), keys);
        C().LButtonDown(&mMouse);
    }
    void Up(int x, int y)
    {
        mMouse.LUp(QPoint(x, y), Qt::NoModifier);
        C().LButtonUp(&mMouse);
        mMouse.mDragL = false;
    }
    void Click(int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        Down(x, y, keys);
        Up(x, y);
    }
    void MoveTo(int x, int y)
    {
        mMouse.Move(QPoint(x, y), Qt::NoModifier);
        C().MouseMove(&mMouse);
    }
    void Double(int x, int y)
    {
        mMouse.LDbl(QPoint(x, y), Qt::NoModifier);
        C().LButtonDbl(&mMouse);
    }
    void Right(int x, int y, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        mMouse.RDown(QPoint(x, y), keys);
        C().RButtonDown(&mMouse);
        mMouse.mDragR = false;
    }

    std::vector<IShape*> Selected()
    {
        tools::container::array<IShape*> shapes;
        C().SelectShape(shapes);
        return std::vector<IShape*>(shapes.Offset(0), shapes.Offset(0) + shapes.Size());
    }

    fakes::FakeApplication mApplication;
    base::Setting mSetting;
    fakes::FakeCameraView mView;
    fakes::FakeShapeRenderer mRenderer;
    IMouseEvent mMouse;
    std::unique_ptr<WatchedController> mController;
};

}  // namespace zel::shape::test
