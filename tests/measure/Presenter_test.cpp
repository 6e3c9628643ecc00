// The presenter's view maths: fit, zoom about a point, pan clamp, rotation, mirroring, resize,
// the presenter event and the drawing of shape layers through the controller.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "interface/ICommunicator.h"
#include "interface/IPainter.h"
#include "interface/IPresenterEvent.h"
#include "measure/d3d10/orthograph/presenter.h"
#include "measure/d3d10/orthograph/vertex4.h"
#include "tests/fakes/NullShapeController.h"
#include "tests/fakes/TestApplication.h"

namespace {

using zel::d3d10::orthograph::layer;
using zel::d3d10::orthograph::presenter;
using zel::d3d10::orthograph::vertex4;
using zel::tools::direct2d::wic;
using zel::tools::graphic::pointd;

wic Picture(int w, int h)
{
    wic picture;
    picture.Create(static_cast<float>(w), static_cast<float>(h));
    return picture;
}

// Collects the rectangles of the presenter events it hears.
class Listener : public zel::ICommunicator {
public:
    Listener() { _Interest(kInterestPresenter); }
    ~Listener() override { _Leave(); }
    zel::tools::string InterfaceName() override { return zel::tools::string(L"Listener"); }
    std::vector<zel::tools::direct2d::rectf> mRects;

protected:
    void _Receive(zel::tools::container::sptr<zel::IEvent>& event) override
    {
        if (event && event->ID() == zel::IEvent::ePresenter)
            mRects.push_back(static_cast<zel::IPresenterEvent*>(event.Get())->Rect());
    }
};

// A presenter of a 400 x 300 view showing a 200 x 100 picture at fit (zoom 2).
class PresenterView : public ::testing::Test {
protected:
    void SetUp() override { Show(400, 300, 200, 100); }
    void Show(int vw, int vh, int w, int h)
    {
        mPresenter._Initialize(vw, vh);
        ASSERT_TRUE(mPresenter._SetImage(Picture(w, h)));
        mPresenter.Fit();
    }
    // The picture point under a window point.
    pointd Under(const pointd& at)
    {
        const zel::ViewConverter view = mPresenter.Converter();
        return view.ToImage(view.ToLocal(at));
    }

    presenter mPresenter;
};

struct FitCase {
    int vw, vh, w, h;
    double rotation;
    double fit;
    double displayW, displayH;
};

class PresenterFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PresenterFit, FitZoomTakesTheRotatedBox)
{
    const FitCase c = GetParam();
    presenter p;
    p._Initialize(c.vw, c.vh);
    ASSERT_TRUE(p._SetImage(Picture(c.w, c.h)));
    p.Rotation(c.rotation);
    p.Fit();
    EXPECT_NEAR(c.fit, p.FitZoom(), 1e-9);
    EXPECT_TRUE(p.IsFit());
    EXPECT_NEAR(c.displayW, p.DisplaySize().x, 1e-6);
    EXPECT_NEAR(c.displayH, p.DisplaySize().y, 1e-6);
    // The fitted picture is centred.
    EXPECT_NEAR((c.vw - c.displayW) / 2.0, p.Origin().x, 1e-6);
    EXPECT_NEAR((c.vh - c.displayH) / 2.0, p.Origin().y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresenterFit, ::testing::Values(
    FitCase{400, 300, 200, 100, 0.0, 2.0, 400.0, 200.0},
    FitCase{400, 300, 200, 100, 90.0, 1.5, 150.0, 300.0},     // width and height exchanged
    FitCase{400, 300, 200, 100, 270.0, 1.5, 150.0, 300.0},
    FitCase{400, 300, 200, 100, 180.0, 2.0, 400.0, 200.0},
    FitCase{400, 300, 100, 400, 0.0, 0.75, 75.0, 300.0},
    FitCase{300, 300, 100, 100, 45.0, 300.0 / (100.0 * 1.4142135623730951), 300.0, 300.0}));

TEST_F(PresenterView, ZoomBelowFitStopsAtFit)
{
    mPresenter.Zoom(0.5);
    EXPECT_DOUBLE_EQ(2.0, mPresenter.Zoom());
    EXPECT_TRUE(mPresenter.IsFit());
    mPresenter.Zoom(true);
    EXPECT_DOUBLE_EQ(2.1, mPresenter.Zoom());
    EXPECT_FALSE(mPresenter.IsFit());
    mPresenter.Zoom(false);
    mPresenter.Zoom(false);
    EXPECT_TRUE(mPresenter.IsFit());
}

TEST_F(PresenterView, ZoomAboutAPointKeepsThePictureUnderIt)
{
    for (const pointd& at : {pointd(250, 160), pointd(200, 150), pointd(120, 110), pointd(330, 200)}) {
        mPresenter.Fit();
        const pointd before = Under(at);
        mPresenter.Zoom(4.0, at);
        const pointd after = Under(at);
        EXPECT_NEAR(before.x, after.x, 1e-3) << at.x << "," << at.y;
        EXPECT_NEAR(before.y, after.y, 1e-3) << at.x << "," << at.y;
        // A second step about the same point keeps it as well.
        mPresenter.Zoom(true, at);
        EXPECT_NEAR(before.x, Under(at).x, 1e-3);
        EXPECT_NEAR(before.y, Under(at).y, 1e-3);
    }
}

TEST_F(PresenterView, ZoomNearAnEdgeIsClampedToTheWindow)
{
    // About the window's corner the picture would leave a gap; the clamp keeps its edge on
    // the window's edge instead.
    mPresenter.Zoom(4.0, pointd(0, 0));
    const pointd display = mPresenter.DisplaySize();
    EXPECT_DOUBLE_EQ((display.x - 400.0) / 2.0, mPresenter.Offset().x);
    EXPECT_DOUBLE_EQ((display.y - 300.0) / 2.0, mPresenter.Offset().y);
    EXPECT_NEAR(0.0, mPresenter.Origin().x + mPresenter.Offset().x, 1e-9);
}

TEST_F(PresenterView, PanIsClampedAndANarrowPictureStaysCentred)
{
    // At fit the picture is as wide as the window and lower than it: no pan either way.
    mPresenter.Move(30.0, 20.0);
    EXPECT_DOUBLE_EQ(0.0, mPresenter.Offset().x);
    EXPECT_DOUBLE_EQ(0.0, mPresenter.Offset().y);
    // At zoom 2.5 the picture is 500 x 250: 50 pixels of pan horizontally, none vertically.
    mPresenter.Zoom(2.5);
    mPresenter.Move(30.0, 20.0);
    EXPECT_DOUBLE_EQ(30.0, mPresenter.Offset().x);
    EXPECT_DOUBLE_EQ(0.0, mPresenter.Offset().y);
    mPresenter.Move(-500.0, 0.0);
    EXPECT_DOUBLE_EQ(-50.0, mPresenter.Offset().x);
}

TEST_F(PresenterView, RotationFitsWhenTheZoomFallsBelowTheNewFit)
{
    mPresenter.Rotation(90.0);
    EXPECT_DOUBLE_EQ(1.5, mPresenter.FitZoom());
    // 2.0 is above the new fit: the zoom is kept.
    EXPECT_DOUBLE_EQ(2.0, mPresenter.Zoom());
    mPresenter.Rotation(0.0);
    mPresenter.Fit();
    presenter tall;
    tall._Initialize(400, 300);
    ASSERT_TRUE(tall._SetImage(Picture(100, 200)));
    tall.Fit();  // 1.5
    tall.Rotation(90.0);  // the fit becomes 2.0: the view fits
    EXPECT_DOUBLE_EQ(2.0, tall.FitZoom());
    EXPECT_TRUE(tall.IsFit());
}

TEST_F(PresenterView, MirrorFlagsMarkTheQuadOnlyWhenTheyChange)
{
    layer::attribute& a = mPresenter.Layer(0).Attribute();
    a.dirty.store(0);
    mPresenter.Flip(true, false);
    EXPECT_TRUE(mPresenter.FlipHorizontal());
    EXPECT_FALSE(mPresenter.FlipVertical());
    EXPECT_EQ(layer::attribute::kQuad, a.dirty.load());
    a.dirty.store(0);
    mPresenter.Flip(true, false);
    EXPECT_EQ(0u, a.dirty.load());
    mPresenter.Flip(true, true);
    EXPECT_TRUE(mPresenter.FlipVertical());
    EXPECT_EQ(layer::attribute::kQuad, a.dirty.load());
}

struct QuadCase {
    bool horizontal, vertical;
    float u[4], v[4];
};

class PresenterQuad : public ::testing::TestWithParam<QuadCase> {};

TEST_P(PresenterQuad, MirrorFlipsTheTextureCoordinates)
{
    const QuadCase c = GetParam();
    const vertex4::vertices q = vertex4::Vertices(10.0f, 6.0f, c.horizontal, c.vertical);
    const float x[4] = {-5, -5, 5, 5};
    const float y[4] = {-3, 3, -3, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x[i], q[i * 6 + 0]);
        EXPECT_EQ(y[i], q[i * 6 + 1]);
        EXPECT_EQ(0.0f, q[i * 6 + 2]);
        EXPECT_EQ(1.0f, q[i * 6 + 3]);
        EXPECT_EQ(c.u[i], q[i * 6 + 4]) << i;
        EXPECT_EQ(c.v[i], q[i * 6 + 5]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, PresenterQuad, ::testing::Values(
    QuadCase{false, false, {0, 0, 1, 1}, {1, 0, 1, 0}},
    QuadCase{true, false, {1, 1, 0, 0}, {1, 0, 1, 0}},
    QuadCase{false, true, {0, 0, 1, 1}, {0, 1, 0, 1}},
    QuadCase{true, true, {1, 1, 0, 0}, {0, 1, 0, 1}}));

TEST_F(PresenterView, ResizeKeepsAFittedViewFittedAndAZoomedOneZoomed)
{
    mPresenter._Resize(800, 600);
    EXPECT_DOUBLE_EQ(4.0, mPresenter.FitZoom());
    EXPECT_TRUE(mPresenter.IsFit());

    mPresenter.Zoom(8.0);
    mPresenter.Move(300.0, 0.0);  // 1600 wide: up to 400 of pan
    mPresenter._Resize(1200, 600);
    EXPECT_DOUBLE_EQ(8.0, mPresenter.Zoom());
    EXPECT_DOUBLE_EQ(200.0, mPresenter.Offset().x);  // re-clamped to (1600 - 1200) / 2

    // A window grown past the zoomed picture fits it again.
    mPresenter._Resize(2000, 1500);
    EXPECT_TRUE(mPresenter.IsFit());
}

TEST_F(PresenterView, TheEventCarriesTheVisiblePartOfThePicture)
{
    Listener listener;
    mPresenter.NotifyFrame();
    ASSERT_EQ(1u, listener.mRects.size());
    EXPECT_FLOAT_EQ(0.0f, listener.mRects[0].left);
    EXPECT_FLOAT_EQ(0.0f, listener.mRects[0].top);
    EXPECT_FLOAT_EQ(200.0f, listener.mRects[0].right);
    EXPECT_FLOAT_EQ(100.0f, listener.mRects[0].bottom);

    // Zoom 4 about the centre shows the middle half; a pan moves it; a fit sends nothing.
    mPresenter.Zoom(4.0, pointd(200, 150));
    mPresenter.Move(-40.0, 0.0);
    mPresenter.Fit();
    ASSERT_EQ(3u, listener.mRects.size());
    EXPECT_FLOAT_EQ(50.0f, listener.mRects[1].left);
    EXPECT_FLOAT_EQ(150.0f, listener.mRects[1].right);
    EXPECT_FLOAT_EQ(12.5f, listener.mRects[1].top);
    EXPECT_FLOAT_EQ(87.5f, listener.mRects[1].bottom);
    EXPECT_FLOAT_EQ(60.0f, listener.mRects[2].left);
    EXPECT_FLOAT_EQ(160.0f, listener.mRects[2].right);
}

// The converter is the presenter's state at one moment: it agrees with the presenter's own
// answers and with the placement the layers are composed with, and it keeps that moment when
// the view changes after it was taken.
TEST_F(PresenterView, TheConverterIsOneMomentOfTheView)
{
    mPresenter.Zoom(3.0, pointd(120.0, 90.0));
    mPresenter.Move(7.0, -4.0);
    mPresenter.Rotation(30.0);
    mPresenter.Flip(true, false);
    const zel::ViewConverter view = mPresenter.Converter();
    const zel::ViewConverter::State& s = view.Get();
    EXPECT_EQ(mPresenter.Zoom(), s.zoom);
    EXPECT_EQ(mPresenter.Rotation(), s.rotation);
    EXPECT_EQ(mPresenter.FlipHorizontal(), s.mirrorHorizontal);
    EXPECT_EQ(mPresenter.FlipVertical(), s.mirrorVertical);
    EXPECT_EQ(mPresenter.Origin().x, s.origin.x);
    EXPECT_EQ(mPresenter.Origin().y, s.origin.y);
    EXPECT_EQ(mPresenter.DisplaySize().x, s.display.x);
    EXPECT_EQ(mPresenter.DisplaySize().y, s.display.y);
    EXPECT_EQ(mPresenter.Offset().x, s.offset.x);
    EXPECT_EQ(mPresenter.Offset().y, s.offset.y);
    for (const pointd& at : {pointd(0.0, 0.0), pointd(133.3, 47.9), pointd(400.0, 300.0)}) {
        EXPECT_EQ(Under(at).x, view.ToImage(view.ToLocal(at)).x);
        EXPECT_EQ(Under(at).y, view.ToImage(view.ToLocal(at)).y);
    }
    layer::attribute placement;
    placement.zoom = s.zoom;
    placement.rotation = s.rotation;
    placement.mirrorHorizontal = s.mirrorHorizontal;
    placement.offsetX = s.offset.x;
    placement.offsetY = s.offset.y;
    EXPECT_EQ(layer::Transform(placement, 400.0, 300.0, 200.0, 100.0), view.PictureTransform());

    mPresenter.Fit();
    EXPECT_EQ(3.0, view.Zoom());
    EXPECT_NE(mPresenter.Zoom(), view.Zoom());
}

TEST(PresenterBus, AnswersToItsName)
{
    presenter p;
    EXPECT_TRUE(p.Realization(L"Presenter"));
    EXPECT_FALSE(p.Realization(L"CameraView"));
    EXPECT_EQ(std::wstring(L"Presenter"), std::wstring(p.InterfaceName().Safe()));
}

TEST(PresenterImage, AnEmptyPictureLeavesTheLayerEmptyAndZoomZeroMapsToTheOrigin)
{
    presenter p;
    p._Initialize(100, 100);
    EXPECT_FALSE(p._SetImage(wic()));
    p.Fit();
    EXPECT_DOUBLE_EQ(0.0, p.Zoom());
    EXPECT_DOUBLE_EQ(0.0, p.Converter().ToImage(pointd(30, 40)).x);
    EXPECT_DOUBLE_EQ(0.0, p.Converter().ToImage(pointd(30, 40)).y);
}

// Draws a 2 x 2 dot at (0, 0) of every layer it is asked for, and answers a selection type.
class DotController : public zel::fakes::NullShapeController {
public:
    void Draw(zel::eViewLayer layer, zel::IPainter& painter) override
    {
        mLayers.push_back(layer);
        if (mDot)
            painter.Target().FillRectangle(zel::tools::direct2d::rectf(0, 0, 2, 2),
                                           painter.Target().CreateSolidBrush(zel::tools::direct2d::color(1, 0, 0, 1)));
    }
    bool DrawsOn(zel::eViewLayer) override { return mDraws; }
    zel::IShape::eType SelectShapeType() override { return mType; }
    void ChangeScale() override { ++mScale; }
    void ChangeViewSize() override { ++mViewSize; }
    std::vector<int> mLayers;
    bool mDraws = true;
    bool mDot = true;
    zel::IShape::eType mType = zel::IShape::eNone;
    int mScale = 0;
    int mViewSize = 0;
};

QImage Composed(presenter& p)
{
    QImage frame(400, 300, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    p.Compose(painter);
    return frame;
}

TEST_F(PresenterView, ShapeLayersAreDrawnAnchoredToThePictureOrToTheWindow)
{
    zel::fakes::TestApplication();
    DotController controller;
    mPresenter.ShapeController(&controller);
    mPresenter.Zoom(4.0, pointd(200, 150));
    mPresenter.Move(-40.0, 0.0);
    const pointd corner(mPresenter.Origin().x + mPresenter.Offset().x,
                        mPresenter.Origin().y + mPresenter.Offset().y);

    // Image-anchored: the dot sits on the picture's top-left corner, here left of the window.
    mPresenter.Render(zel::eLayerMeasure);
    QImage frame = Composed(mPresenter);
    EXPECT_EQ(-240.0, corner.x);
    EXPECT_NE(qRgb(255, 0, 0), frame.pixel(0, 0));
    mPresenter.Zoom(2.0);  // fitted: the corner is (0, 50)
    mPresenter.Render(zel::eLayerMeasure);
    frame = Composed(mPresenter);
    EXPECT_EQ(qRgb(255, 0, 0), frame.pixel(0, 50));
    EXPECT_EQ(qRgb(255, 0, 0), frame.pixel(1, 51));
    EXPECT_NE(qRgb(255, 0, 0), frame.pixel(2, 52));

    mPresenter.Render(zel::eLayerComment);  // window coordinates: the dot sits on the window's corner
    frame = Composed(mPresenter);
    EXPECT_EQ(qRgb(255, 0, 0), frame.pixel(0, 0));
    EXPECT_EQ((std::vector<int>{1, 1, 4}), controller.mLayers);
    mPresenter.ShapeController(nullptr);
}

TEST_F(PresenterView, TheSelectionLayerFollowsTheSelectionType)
{
    zel::fakes::TestApplication();
    DotController controller;
    mPresenter.ShapeController(&controller);
    struct Case {
        zel::IShape::eType type;
        bool drawn;
        bool shown;
    };
    const Case cases[] = {
        {zel::IShape::eMeasure, true, true},
        {zel::IShape::eNone, false, false},
        {zel::IShape::eComment, true, true},
        {static_cast<zel::IShape::eType>(0x1000001), true, true},
        {static_cast<zel::IShape::eType>(0x100001), false, true},  // another type: no change
    };
    for (const Case& c : cases) {
        controller.mLayers.clear();
        controller.mType = c.type;
        mPresenter.Render(zel::eLayerSelection);
        EXPECT_EQ(c.drawn, controller.mLayers == std::vector<int>{6}) << std::hex << c.type;
        EXPECT_EQ(c.shown, mPresenter.SelectionShown()) << std::hex << c.type;
    }
    mPresenter.ShapeController(nullptr);
}

TEST_F(PresenterView, ALayerWhosePlaneDrawsNothingIsClearedOnceThenLeftAlone)
{
    zel::fakes::TestApplication();
    DotController controller;
    mPresenter.ShapeController(&controller);
    controller.mDraws = false;
    mPresenter.Render(zel::eLayerMeasure);  // transparent already: not drawn
    EXPECT_TRUE(controller.mLayers.empty());
    controller.mDraws = true;
    mPresenter.Render(zel::eLayerMeasure);
    EXPECT_EQ(qRgb(255, 0, 0), Composed(mPresenter).pixel(0, 50));
    // The plane emptied: the dot it showed goes with one more drawing, and later ones are spared.
    controller.mDraws = false;
    controller.mLayers.clear();
    controller.mDot = false;
    mPresenter.Render(zel::eLayerMeasure);
    mPresenter.Render(zel::eLayerMeasure);
    EXPECT_EQ(std::vector<int>{1}, controller.mLayers);
    EXPECT_NE(qRgb(255, 0, 0), Composed(mPresenter).pixel(0, 50));
    mPresenter.ShapeController(nullptr);
}

TEST_F(PresenterView, TheControllerHearsOfScaleAndSizeChanges)
{
    DotController controller;
    mPresenter.ShapeController(&controller);
    mPresenter.Zoom(3.0);
    mPresenter.Fit();
    mPresenter.Move(5.0, 0.0);  // a pan tells nobody
    mPresenter._Resize(500, 300);
    EXPECT_EQ(3, controller.mScale);  // zoom, fit, and the fit of the resize
    EXPECT_EQ(1, controller.mViewSize);
    mPresenter.ShapeController(nullptr);
}

}  // namespace

namespace {

TEST_F(PresenterView, ALaterPictureOfTheSameSizeKeepsTheViewAndAnotherSizeFitsAgain)
{
    mPresenter.Zoom(3.0);
    mPresenter.Image(nullptr, Picture(200, 100));
    EXPECT_DOUBLE_EQ(3.0, mPresenter.Zoom());
    EXPECT_EQ(200.0, mPresenter.ImageSize().x);

    mPresenter.Image(nullptr, Picture(100, 300));
    EXPECT_EQ(100.0, mPresenter.ImageSize().x);
    EXPECT_EQ(300.0, mPresenter.ImageSize().y);
    EXPECT_DOUBLE_EQ(1.0, mPresenter.FitZoom());
    EXPECT_TRUE(mPresenter.IsFit());
}

}  // namespace

namespace {

using zel::d3d10::texture2d;

TEST_F(PresenterView, ShapeLayersHoldNoPicturesUntilTheyAreDrawn)
{
    zel::fakes::TestApplication();
    for (int i = 1; i < presenter::kLayers; ++i) {
        EXPECT_TRUE(mPresenter.Layer(i).Buffers().Front().IsEmpty()) << i;
        EXPECT_EQ(400, mPresenter.Layer(i).Buffers().Width()) << i;
    }
    DotController controller;
    mPresenter.ShapeController(&controller);
    mPresenter.Render(zel::eLayerComment);
    mPresenter.ShapeController(nullptr);
    const wic& drawn = mPresenter.Layer(4).Buffers().Front();
    ASSERT_FALSE(drawn.IsEmpty());
    EXPECT_EQ(400, drawn.Width());
    EXPECT_EQ(300, drawn.Height());
    EXPECT_EQ(qRgb(255, 0, 0), Composed(mPresenter).pixel(0, 0));
    EXPECT_TRUE(mPresenter.Layer(3).Buffers().Front().IsEmpty());
    // A new window size drops the pictures; the next drawing makes them at that size.
    mPresenter._Resize(500, 300);
    EXPECT_TRUE(mPresenter.Layer(4).Buffers().Front().IsEmpty());
    EXPECT_EQ(500, mPresenter.Layer(4).Buffers().Width());
}

struct PieceCase {
    const char* name;
    texture2d::piece piece;
    bool horizontal, vertical;
    float yBottom, yTop;   // positions of the quad's bottom and top edges
    float vBottom, vTop;   // texture rows there
    float uLeft, uRight;
};

class PresenterPieces : public ::testing::TestWithParam<PieceCase> {};

// A 10 x 8 quad; a piece shows part of the picture's rows from a texture holding some more.
TEST_P(PresenterPieces, APieceCoversItsRowsOfTheQuad)
{
    const PieceCase c = GetParam();
    const vertex4::vertices q = vertex4::Vertices(10.0f, 8.0f, c.piece, c.horizontal, c.vertical);
    const float x[4] = {-5, -5, 5, 5};
    const float y[4] = {c.yBottom, c.yTop, c.yBottom, c.yTop};
    const float u[4] = {c.uLeft, c.uLeft, c.uRight, c.uRight};
    const float v[4] = {c.vBottom, c.vTop, c.vBottom, c.vTop};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(x[i], q[i * 6 + 0]) << c.name << i;
        EXPECT_FLOAT_EQ(y[i], q[i * 6 + 1]) << c.name << i;
        EXPECT_FLOAT_EQ(u[i], q[i * 6 + 4]) << c.name << i;
        EXPECT_FLOAT_EQ(v[i], q[i * 6 + 5]) << c.name << i;
    }
}

// The top quarter of the rows from a texture holding rows 0 to 0.5; the reduced copy's
// texture reaching a little past the picture's right and bottom edges.
INSTANTIATE_TEST_SUITE_P(Cases, PresenterPieces, ::testing::Values(
    PieceCase{"TopBand", {0, 0.0f, 0.25f, 0.0f, 0.5f, 1.0f}, false, false, 2, 4, 0.5f, 0, 0, 1},
    PieceCase{"TopBandMirrored", {0, 0.0f, 0.25f, 0.0f, 0.5f, 1.0f}, false, true, -4, -2, 0, 0.5f, 0, 1},
    PieceCase{"MiddleBand", {0, 0.25f, 0.5f, 0.2f, 0.4f, 1.0f}, true, false, 0, 2, 0.75f, 0.125f, 1, 0},
    PieceCase{"Reduced", {0, 0.0f, 1.0f, 0.0f, 1.25f, 1.25f}, false, false, -4, 4, 0.8f, 0, 0, 0.8f}),
    [](const auto& info) { return std::string(info.param.name); });

struct CoverCase {
    const char* name;
    bool horizontal, vertical;
};

class PresenterCover : public ::testing::TestWithParam<CoverCase> {};

// The rectangle over a part of a piece carries, at each of its corners, the texture
// coordinates the piece's quad has at the same place, and its corners are the part's: it
// draws the part as the quad would, mirrored or not. Its two triangles share their corners'
// very values (the software driver fills such a pair as one rectangle only then).
TEST_P(PresenterCover, ARectangleDrawsItsPartAsThePiecesQuad)
{
    const CoverCase c = GetParam();
    const texture2d::piece piece{0, 0.25f, 0.5f, 0.2f, 0.4f, 1.0f};  // a 10 x 8 picture's rows 2 to 4
    const QRectF part(2.0, 2.5, 5.0, 1.0);                            // picture pixels
    const vertex4::vertices q = vertex4::Vertices(10.0f, 8.0f, piece, c.horizontal, c.vertical);
    const vertex4::rectangle r = vertex4::Cover(10.0f, 8.0f, piece, part, c.horizontal, c.vertical);
    // The quad's texture coordinates as they run along x (vertex 0 to 2) and y (0 to 1).
    const auto u = [&](float x) { return q[4] + (x - q[0]) / (q[12] - q[0]) * (q[16] - q[4]); };
    const auto v = [&](float y) { return q[5] + (y - q[1]) / (q[7] - q[1]) * (q[11] - q[5]); };
    std::set<std::pair<float, float>> corners;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(u(r[i * 6 + 0]), r[i * 6 + 4], 1e-5f) << c.name << i;
        EXPECT_NEAR(v(r[i * 6 + 1]), r[i * 6 + 5], 1e-5f) << c.name << i;
        EXPECT_EQ(0.0f, r[i * 6 + 2]);
        EXPECT_EQ(1.0f, r[i * 6 + 3]);
        corners.insert({r[i * 6 + 0], r[i * 6 + 1]});
    }
    // The part's corners where the quad puts them (x from -5, y up from 4), each given twice
    // or once with the very same values.
    const auto x = [&](double px) { return float(c.horizontal ? 5.0 - px : px - 5.0); };
    const auto y = [&](double py) { return float(c.vertical ? py - 4.0 : 4.0 - py); };
    const std::set<std::pair<float, float>> expected = {{x(part.left()), y(part.top())},
                                                        {x(part.right()), y(part.top())},
                                                        {x(part.left()), y(part.bottom())},
                                                        {x(part.right()), y(part.bottom())}};
    EXPECT_EQ(expected, corners) << c.name;
    // The triangles meet on a diagonal: two of the corners are in both.
    const auto vertex = [&](int i) { return std::vector<float>(r.begin() + i * 6, r.begin() + i * 6 + 6); };
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            shared += vertex(i) == vertex(j);
    EXPECT_EQ(2, shared) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Flags, PresenterCover, ::testing::Values(
    CoverCase{"Upright", false, false}, CoverCase{"Horizontal", true, false},
    CoverCase{"Vertical", false, true}, CoverCase{"Both", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    double rotation;
    bool horizontal, vertical;
    double zoom, ratio;
    double offsetX, offsetY;  // window pixels
};

class PresenterCuts : public ::testing::TestWithParam<CutCase> {};

// A 300 x 200 picture in bands of 37 rows (the last one short) in a 160 x 120 window: each
// device pixel is cut to the one band its middle lies in, and a pixel off the picture to none,
// whatever the quarter turn, mirror, zoom, fraction of a pixel of the pan or screen scale.
TEST_P(PresenterCuts, EachDevicePixelGoesToTheBandItsMiddleLiesIn)
{
    const CutCase c = GetParam();
    layer::attribute a;
    a.rotation = c.rotation;
    a.mirrorHorizontal = c.horizontal;
    a.mirrorVertical = c.vertical;
    a.zoom = c.zoom;
    a.offsetX = c.offsetX;
    a.offsetY = c.offsetY;
    constexpr double kWidth = 300.0, kHeight = 200.0, kRows = 37.0;
    const QTransform placement = layer::Transform(a, 160.0, 120.0, kWidth, kHeight);
    const QTransform back = placement.inverted();
    std::vector<QRect> cuts;
    for (double y = 0.0; y < kHeight; y += kRows)
        cuts.push_back(layer::Scissor(placement, c.ratio, QRectF(0.0, y, kWidth, std::min(kRows, kHeight - y))));
    int wrong = 0, shown = 0;
    const int width = int(std::lround(160.0 * c.ratio)), height = int(std::lround(120.0 * c.ratio));
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const QPointF at = back.map(QPointF((px + 0.5) / c.ratio, (py + 0.5) / c.ratio));
            const bool inside = at.x() >= 0.0 && at.x() < kWidth && at.y() >= 0.0 && at.y() < kHeight;
            const int band = inside ? int(at.y() / kRows) : -1;
            int cut = -1, cutting = 0;
            for (size_t i = 0; i < cuts.size(); ++i)
                if (cuts[i].contains(px, py)) {
                    cut = int(i);
                    ++cutting;
                }
            if (cutting > 1 || cut != band)
                ++wrong;
            shown += inside;
        }
    EXPECT_EQ(0, wrong) << c.name;
    EXPECT_GT(shown, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Placements, PresenterCuts, ::testing::Values(
    CutCase{"Upright", 0.0, false, false, 1.0, 1.0, 10.25, -20.25},
    CutCase{"Fitted", 0.0, false, false, 0.5, 1.0, 0.0, 0.0},
    CutCase{"MirroredMagnified", 0.0, true, true, 3.3, 1.0, -7.1, 13.7},
    CutCase{"Turned90Scaled", 90.0, false, false, 0.7, 1.5, 0.3, 2.1},
    CutCase{"Turned180", 180.0, false, true, 1.3, 2.0, 4.4, -3.3},
    CutCase{"Turned270Reduced", 270.0, true, false, 0.45, 1.25, 0.0, 0.35},
    CutCase{"TurnedBack90", -90.0, false, false, 1.0, 1.0, 0.6, 0.6}),
    [](const auto& info) { return std::string(info.param.name); });

QImage Pixels(int w, int h, QImage::Format format, std::initializer_list<QRgb> values)
{
    QImage image(w, h, format);
    auto it = values.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] = *it++;
    return image;
}

TEST(PresenterReduce, EachTexelIsTheMeanOfItsBlock)
{
    // 3 x 3 by 2: blocks of 4, 2, 2 and 1 pixels.
    const QImage opaque = Pixels(3, 3, QImage::Format_RGB32,
                                 {0xFF000000, 0xFF040404, 0xFF0A0000,
                                  0xFF080808, 0xFF0C0C0C, 0xFF000A00,
                                  0xFF640000, 0xFF000064, 0xFFFFFFFF});
    const QImage r = texture2d::Reduce(opaque, 2);
    ASSERT_EQ(QSize(2, 2), r.size());
    EXPECT_EQ(0xFF060606u, r.pixel(0, 0));
    EXPECT_EQ(0xFF050500u, r.pixel(1, 0));
    EXPECT_EQ(0xFF320032u, r.pixel(0, 1));
    EXPECT_EQ(0xFFFFFFFFu, r.pixel(1, 1));
    EXPECT_EQ(QImage::Format_RGB32, r.format());
}

// A picture taller than 16 times the first frame's copy is reduced by 32 or more: each texel is
// still one block's mean, so the copy keeps the picture's shape.
TEST(PresenterReduce, LargeFactorsTakeWholeBlocks)
{
    QImage picture(64, 96, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, y < 32 ? 0xFF000000u : (x < 32 ? 0xFFFFFFFFu : 0xFF204080u));
    const QImage r = texture2d::Reduce(picture, 32);
    ASSERT_EQ(QSize(2, 3), r.size());
    EXPECT_EQ(0xFF000000u, r.pixel(1, 0));
    EXPECT_EQ(0xFFFFFFFFu, r.pixel(0, 1));
    EXPECT_EQ(0xFF204080u, r.pixel(1, 2));
    EXPECT_EQ(QSize(1, 1), texture2d::Reduce(picture, texture2d::kMaxFactor).size());
}

TEST(PresenterReduce, TransparentPixelsLendNoColourToStraightAlpha)
{
    // A transparent pixel with a stray colour beside a half-transparent red one.
    const QImage straight = Pixels(2, 1, QImage::Format_ARGB32, {0x0000FF00, 0x80FF0000});
    const QImage r = texture2d::Reduce(straight, 2);
    EXPECT_EQ(0x40FF0000u, reinterpret_cast<const QRgb*>(r.constScanLine(0))[0]);
    // Premultiplied colour is averaged as it stands.
    const QImage premultiplied = Pixels(2, 1, QImage::Format_ARGB32_Premultiplied, {0x00000000, 0x80800000});
    EXPECT_EQ(0x40400000u, reinterpret_cast<const QRgb*>(texture2d::Reduce(premultiplied, 2).constScanLine(0))[0]);
    // A wholly transparent block stays transparent black.
    const QImage clear = Pixels(2, 1, QImage::Format_ARGB32, {0x00FF00FF, 0x0000FF00});
    EXPECT_EQ(0u, reinterpret_cast<const QRgb*>(texture2d::Reduce(clear, 2).constScanLine(0))[0]);
}

}  // namespace
