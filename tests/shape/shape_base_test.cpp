/*
 * Tests the helpers that concrete shapes inherit from Shape, using StubShape to reach them: hit
 * margins, stroke and path building, the two-way link between a shape and its tracker, and the
 * stretching of lines to the visible view. A tracker made by a shape is owned by the test, and
 * either side may go first, so the tests check that the remaining side is left unlinked.
 * Stretching takes the view from the plane the shape was added to, so those tests build a plane
 * over a fake view, and the drawing tests read back pixels from a small bitmap.
 */
#include "shape/base/Shape.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "interface/IPainter.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/shape_fixtures.h"
#include "tools/direct2d/factory.h"
#include "tools/graphic/arc.h"

namespace {

using zel::IShape;
using zel::shape::base::Plane;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::shape::test::StubShape;
using zel::tools::direct2d::dash_style;
using zel::tools::direct2d::pointf;
using zel::tools::graphic::pointd;

TEST(ShapeBase, NewShapeState)
{
    StubShape s;
    EXPECT_TRUE(s.IsVisible());
    EXPECT_FALSE(s.IsConstruction());
    EXPECT_TRUE(s.RenderMode());
    EXPECT_FALSE(s.IsSelect());
    EXPECT_EQ(s.Parent(), nullptr);
    EXPECT_EQ(s.Tracker(), nullptr);
    EXPECT_FALSE(s.IsProtrude());
    // The queries go through the base class, as a caller holding any shape would make them. An
    // ability the shape lacks is answered with null. The expected ISelect pointer is made by a
    // cast because that base may lie at another address than the shape itself.
    Shape& base = s;
    EXPECT_EQ(base.QueryInterfaceISelect(), static_cast<zel::shape::ability::ISelect*>(&s));
    EXPECT_EQ(base.QueryInterfaceIPlot(), nullptr);
    EXPECT_EQ(base.QueryInterfaceIMove(), nullptr);
    EXPECT_EQ(base.QueryInterfaceITransform(), nullptr);
}

// Half the line width is added to a fixed margin, 5 for lines and 2 for rectangles: a width of 5
// gives 5 + 2.5 = 7.5 and 2 + 2.5 = 4.5. With a width of 0 the fixed part remains, so a hairline
// can still be hit.
TEST(ShapeBase, HitMarginsFollowTheLineWidth)
{
    const std::tuple<float, float, float> cases[] = {{2.0f, 6.0f, 3.0f}, {0.0f, 5.0f, 2.0f}, {5.0f, 7.5f, 4.5f}};
    for (const auto& [width, line, rect] : cases) {
        StubShape s;
        s.Property()->mWidth = width;
        EXPECT_FLOAT_EQ(s._HitTestMarginLine(), line);
        EXPECT_FLOAT_EQ(s._HitTestMarginRect(), rect);
    }
}

TEST(ShapeBase, StrokeOnlyForDashes)
{
    // A solid line needs no stroke style, and the empty result tells the caller so. It has to be
    // tested before it is read.
    EXPECT_FALSE(Shape::_Stroke(dash_style::solid).has_value());
    for (dash_style d : {dash_style::dash, dash_style::dot, dash_style::dash_dot, dash_style::dash_dot_dot}) {
        const auto s = Shape::_Stroke(d);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->dashStyle, d);
        EXPECT_EQ(s->dashCap, zel::tools::direct2d::cap_style::square);
        EXPECT_EQ(s->startCap, zel::tools::direct2d::cap_style::flat);
        EXPECT_EQ(s->endCap, zel::tools::direct2d::cap_style::flat);
        EXPECT_EQ(s->lineJoin, zel::tools::direct2d::line_join::miter);
        EXPECT_FLOAT_EQ(s->miterLimit, 10.0f);
    }
}

TEST(ShapeBase, LargeArcFlagFromTheSweep)
{
    const pointd centre(0, 0), start(10, 0);
    // The last two points begin as copies of the start and are turned about the centre below,
    // which sets each sweep by its angle.
    pointd at180(-10, 0), at1799(10, 0), at181(10, 0);
    at1799.Rotation(179.9, centre);
    at181.Rotation(181.0, centre);
    using zel::tools::graphic::arc;
    // Exactly 180 degrees already counts as large, while 179.9 does not. At a half circle both
    // arcs are equally long, so the limit has to fall on one side, and the path test below passes
    // true for its half circle accordingly.
    EXPECT_TRUE(Shape::_LargeArc(arc(centre, start, at180, arc::Forward)));
    EXPECT_FALSE(Shape::_LargeArc(arc(centre, start, at1799, arc::Forward)));
    EXPECT_TRUE(Shape::_LargeArc(arc(centre, start, at181, arc::Forward)));
}

// The arc turns clockwise on screen (towards +y first from +x), whatever Qt's own angle
// sense; the flag picks the long one of the two clockwise arcs between the ends.
TEST(ShapeBase, ArcPathSweepsClockwiseInYDown)
{
    // A quarter of the circle about the origin, whose middle is at 10 x cos 45 = 7.071 in both
    // coordinates. A turn the other way would miss this point, though its ends would be the same.
    const QPainterPath small = Shape::_ArcPath(pointf(10, 0), pointf(0, 10), 10.0f, false, false);
    const QPointF mid = small.pointAtPercent(0.5);
    EXPECT_NEAR(mid.x(), 7.071, 0.01);
    EXPECT_NEAR(mid.y(), 7.071, 0.01);
    EXPECT_NEAR(small.currentPosition().x(), 0.0, 1e-3);
    EXPECT_NEAR(small.currentPosition().y(), 10.0, 1e-3);

    const QPainterPath large = Shape::_ArcPath(pointf(10, 0), pointf(0, 10), 10.0f, true, false);
    const QPointF far = large.pointAtPercent(0.5);
    // Clockwise and long: the centre moves to (10, 10) and the arc passes its lower right.
    EXPECT_NEAR(far.x(), 17.071, 0.01);
    EXPECT_NEAR(far.y(), 17.071, 0.01);
    // The long arc covers 270 degrees against 90 for the short one at the same radius, hence three
    // times the length.
    EXPECT_NEAR(large.length(), 3.0 * small.length(), 0.05);

    // A half circle: from (10, 0) clockwise passes below the centre.
    const QPainterPath half = Shape::_ArcPath(pointf(10, 0), pointf(-10, 0), 10.0f, true, false);
    EXPECT_NEAR(half.pointAtPercent(0.5).y(), 10.0, 0.01);
    // With both ends at one point no centre can be worked out, so the path must hold no arc, at
    // most its start.
    EXPECT_TRUE(Shape::_ArcPath(pointf(1, 1), pointf(1, 1), 5.0f, false, false).elementCount() <= 1);
}

TEST(ShapeBase, PathOfPoints)
{
    zel::tools::container::array<pointd> points;
    zel::tools::direct2d::path empty = zel::tools::direct2d::factory::Factory().CreatePathGeometry();
    Shape::_Path(empty, points, true);
    // A path can be opened only once, so a successful Open here shows that _Path left the path
    // untouched when there were no points. For the single point below, the second Open fails
    // because _Path has already used the first.
    EXPECT_TRUE(empty.Open().IsOpen());  // never opened

    points.Add(pointd(1, 2));
    zel::tools::direct2d::path one = zel::tools::direct2d::factory::Factory().CreatePathGeometry();
    Shape::_Path(one, points, false);
    EXPECT_FALSE(one.Open().IsOpen());
    EXPECT_EQ(one.Outline().elementCount(), 1);  // a start and no segment

    points.Add(pointd(5, 2));
    points.Add(pointd(5, 8));
    zel::tools::direct2d::path three = zel::tools::direct2d::factory::Factory().CreatePathGeometry();
    Shape::_Path(three, points, true);
    // The box runs from (1, 2) to (5, 8), so its width is 4 and its height 6.
    EXPECT_EQ(three.Outline().boundingRect(), QRectF(1, 2, 4, 6));
}

TEST(ShapeBase, ClearTrackerAndTheTrackerLinks)
{
    StubShape s;
    s.ClearTracker();  // nothing to clear
    EXPECT_FALSE(s.IsSelect());

    // The shape keeps only a link to the tracker, and the caller owns it. ClearTracker cuts the
    // link on both sides without deleting the tracker, so it can still be asked for its shape
    // afterwards.
    std::unique_ptr<Tracker> t(s._MakeTracker());
    EXPECT_TRUE(s.IsSelect());
    EXPECT_EQ(t->GetShape(), &s);
    s.ClearTracker();
    EXPECT_FALSE(s.IsSelect());
    EXPECT_EQ(t->GetShape(), nullptr);
}

TEST(ShapeBase, ShapeGoingFirstLeavesItsTrackerWithoutOwner)
{
    auto* s = new StubShape;
    std::unique_ptr<Tracker> t(s->_MakeTracker());
    // The shape's destructor has to clear the tracker's pointer back, or the tracker would go on
    // pointing at freed memory.
    delete s;
    EXPECT_EQ(t->GetShape(), nullptr);
}

// A copy of a selected shape must not take its tracker: deleting the copy would otherwise
// cut the original out of the selection.
TEST(ShapeBase, CopyOfSelectedShapeHasNoTracker)
{
    StubShape original;
    // One point is needed so that the address of the first element can be compared below.
    original.AddPoint(1, 1);
    std::unique_ptr<Tracker> t(original._MakeTracker());
    {
        StubShape copy(original);
        EXPECT_EQ(copy.Tracker(), nullptr);
        EXPECT_FALSE(copy.IsSelect());
        EXPECT_EQ(copy.Property(), original.Property());  // the record is shared
        EXPECT_EQ(&copy.Points()[0], &original.Points()[0]);  // so are the points
        StubShape assigned;
        assigned = original;
        EXPECT_EQ(assigned.Tracker(), nullptr);
    }
    // Checked after the inner block, when the copy and the assigned shape have been destroyed:
    // their destructors must not have touched the original's tracker.
    EXPECT_EQ(original.Tracker(), t.get());
    EXPECT_EQ(t->GetShape(), &original);
}

// Sorting the corners must not change which corner the user is holding. With (10, 10) and (5, 20)
// the x values are swapped, so the dragged corner is now on the left and grip 7 becomes 5. Grips
// in the middle of a side, 1 for a swap in x and 3 for a swap in y, keep their number.
TEST(ShapeBase, NormalizeRectSwapsTheHeldGrip)
{
    struct Case {
        pointd p1, p2;
        int held, after;
    };
    // Grip 7 (bottom-right) dragged past the left edge becomes 5 (bottom-left); past the top
    // it becomes 2; past both 0.
    const Case cases[] = {
        {{10, 10}, {5, 20}, 7, 5},
        {{10, 10}, {20, 5}, 7, 2},
        {{10, 10}, {5, 5}, 7, 0},
        {{10, 10}, {5, 20}, 1, 1},
        {{10, 10}, {20, 5}, 3, 3},
        {{10, 10}, {20, 20}, 7, 7},
    };
    for (const Case& c : cases) {
        StubShape s;
        std::unique_ptr<Tracker> t(s._MakeTracker());
        // The eight grips have to exist before one of them can be selected.
        Tracker::Set8(t.get());
        t->Select(c.held);
        pointd p1 = c.p1, p2 = c.p2;
        s._NormalizeRect(p1, p2);
        EXPECT_LE(p1.x, p2.x);
        EXPECT_LE(p1.y, p2.y);
        EXPECT_EQ(t->Select(), c.after) << c.held << " " << c.p2.x << "," << c.p2.y;
    }
}

// The visible view of a fake presenter: origin (10, 20), zoom 2, window 200 x 100 gives
// (-10, -20) .. (190, 80) in the painter's coordinates.
class ShapeInfinity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zoom of 2 is there to show that it does not enter the result: the bounds are the
        // window size less the origin, 200 - 10 = 190 and 100 - 20 = 80.
        mView.mPresenter.mOrigin = pointd(10, 20);
        mView.mPresenter.mZoom = 2.0;
        mView.mPresenter.mViewSize = pointd(200, 100);
    }
    zel::fakes::FakeCameraView mView;
    // Declared after the view because it keeps a pointer to it, and members are destroyed in
    // reverse order.
    Plane mPlane{Plane::eComment, &mView};
};

TEST_F(ShapeInfinity, ConvertInfinityByFlags)
{
    auto* s = new StubShape;
    mPlane.Add(s);
    struct Case {
        bool x, y;
        pointd a, b;
    };
    // With one flag only that coordinate is moved to the view's borders, and the other keeps its
    // value even on a slanted line. With both flags the slope is kept and the ends are put on the
    // top and bottom borders: y = -20 gives x = -19, which lies left of the view's edge at -10.
    // With none the points stay.
    const Case cases[] = {
        {true, false, {-10, 2}, {190, 8}},
        {false, true, {1, -20}, {4, 80}},
        {true, true, {-19, -20}, {81, 80}},  // the line y = x - 1 from the top to the bottom
        {false, false, {1, 0}, {4, 3}},
    };
    for (const Case& c : cases) {
        // One flag: the line from (1, 2) to (4, 8); both or none: y = x - 1.
        pointd a = c.x != c.y ? pointd(1, 2) : pointd(1, 0);
        pointd b = c.x != c.y ? pointd(4, 8) : pointd(4, 3);
        s->_ConvertInfinity(a, b, c.x, c.y);
        EXPECT_NEAR(a.x, c.a.x, 1e-9) << c.x << c.y;
        EXPECT_NEAR(a.y, c.a.y, 1e-9) << c.x << c.y;
        EXPECT_NEAR(b.x, c.b.x, 1e-9) << c.x << c.y;
        EXPECT_NEAR(b.y, c.b.y, 1e-9) << c.x << c.y;
    }
}

TEST_F(ShapeInfinity, NothingChangesWithoutCameraView)
{
    Plane alone(Plane::eComment, nullptr);
    auto* s = new StubShape;
    alone.Add(s);
    pointd a(1, 0), b(4, 3);
    s->_ConvertInfinity(a, b, true, true);
    EXPECT_EQ(a, pointd(1, 0));
    EXPECT_EQ(b, pointd(4, 3));
    // This shape was added to no plane, which is a different case from a plane without a view.
    // Both must leave the points alone.
    StubShape orphan;
    orphan._ConvertInfinity(a, b, true, false);
    EXPECT_EQ(a, pointd(1, 0));
}

class GuiShapeDrawing : public ShapeInfinity {
protected:
    static void SetUpTestSuite() { zel::shape::test::EnsureGuiApplication(); }
    void SetUp() override
    {
        ShapeInfinity::SetUp();
        mPainter.Create(60, 60);
        mPainter.Begin(true);
        mBrush = mPainter.Target().CreateSolidBrush(zel::tools::direct2d::color(1, 0, 0, 1));
    }
    // Drawing is ended before the bitmap is read, so that it holds what was drawn. Begin(false)
    // then resumes without clearing, which lets a test check several pixels and go on drawing.
    bool Inked(int x, int y)
    {
        mPainter.End();
        const bool inked = mPainter.Bitmap().Image()->pixelColor(x, y).alpha() > 0;
        mPainter.Begin(false);
        return inked;
    }
    zel::IPainter mPainter;
    zel::tools::direct2d::brush mBrush;
};

// Lines across the visible view only: with the view's right edge at x = 30, nothing beyond.
TEST_F(GuiShapeDrawing, InfinityLinesSpanTheVisibleView)
{
    mView.mPresenter.mOrigin = pointd(0, 0);
    mView.mPresenter.mZoom = 1.0;
    mView.mPresenter.mViewSize = pointd(30, 40);
    auto* s = new StubShape;
    mPlane.Add(s);
    s->_DrawInfinityLine(&mPainter, mBrush, pointd(10, 5), pointd(20, 5), 1.0f, dash_style::solid);
    EXPECT_TRUE(Inked(1, 5));
    EXPECT_TRUE(Inked(28, 5));
    EXPECT_FALSE(Inked(40, 5));
    // The given end at y = 50 lies below the view's border at 40. The line is cut there as well as
    // lengthened, so the pixel at the original end stays empty.
    s->_DrawInfinityLine(&mPainter, mBrush, pointd(10, 5), pointd(10, 50), 1.0f, dash_style::solid);
    EXPECT_TRUE(Inked(10, 38));
    EXPECT_FALSE(Inked(10, 50));
    // Oblique: from the top border to the bottom one.
    s->_DrawInfinityLine(&mPainter, mBrush, pointd(0, 0), pointd(20, 20), 1.0f, dash_style::solid);
    EXPECT_TRUE(Inked(25, 25));
    EXPECT_FALSE(Inked(45, 45));
}

TEST_F(GuiShapeDrawing, WithoutPresenterTheLineSpansThePainter)
{
    mView.mPresenterOverride = nullptr;
    // The plane has no view, so the only limit left is the bitmap, 60 pixels wide. Ink at x = 58
    // is far beyond the given end at 20.
    Plane alone(Plane::eComment, nullptr);
    auto* s = new StubShape;
    alone.Add(s);
    s->_DrawInfinityLine(&mPainter, mBrush, pointd(10, 5), pointd(20, 5), 1.0f, dash_style::solid);
    EXPECT_TRUE(Inked(58, 5));
}

TEST_F(GuiShapeDrawing, ArcDrawsOnItsSideOnly)
{
    auto* s = new StubShape;
    mPlane.Add(s);
    using zel::tools::graphic::arc;
    // Centre (30, 30), from the right clockwise to the bottom: the lower right quarter.
    const arc quarter(pointd(30, 30), pointd(50, 30), pointd(30, 50), arc::Forward);
    // The pixels checked are 14 away from the centre in both directions, a distance of 19.8, so
    // they fall on the 2 wide line of radius 20. Three quarters are tried, and only the lower
    // right one may be inked.
    s->_DrawArc(&mPainter, mBrush, quarter, 2.0f, dash_style::solid, false);
    EXPECT_TRUE(Inked(44, 44));
    EXPECT_FALSE(Inked(44, 16));
    EXPECT_FALSE(Inked(16, 44));
}

}  // namespace
