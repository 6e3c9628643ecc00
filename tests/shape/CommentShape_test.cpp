/*
 * Drives the comment shapes through plotting, moving, transforming and hit-testing against a fake
 * view, with no real window. A shape comes from the factory or a constructor, is handed to the
 * fixture's plane, plotted point by point and usually ended; its stored points are then compared
 * with coordinates that can be worked out by hand. Grip tests also need a tracker, because a
 * transform takes the held grip from it and writes a new grip number back when the box flips. The
 * fixture keeps these trackers itself, while the plane owns the shapes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/base/ShapeFactory.h"
#include "shape/base/Tracker.h"
#include "shape/comment/Circle.h"
#include "shape/comment/CommentCatalogue.h"
#include "shape/comment/Dot.h"
#include "shape/comment/Ellipse.h"
#include "shape/comment/Freeline.h"
#include "shape/comment/Line.h"
#include "shape/comment/Plane.h"
#include "shape/comment/Polygon.h"
#include "shape/comment/Polyline.h"
#include "shape/comment/Rectangle.h"
#include "shape/comment/Text.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/CommentFixtures.h"

namespace {

using zel::shape::test::At;
using zel::shape::test::DragBy;
using zel::IShape;
using zel::shape::ability::IDrag;
using zel::shape::ability::IPlot;
using zel::shape::archive::Archive;
using zel::shape::base::Shape;
using zel::shape::base::Tracker;
using zel::tools::container::set;
using zel::tools::direct2d::pointf;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
namespace comment = zel::shape::comment;

// One 800 x 600 view with its comment plane; shapes are added to the plane, which owns them.
class CommentShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, so installing the shapes again in the same process has to be
        // harmless.
        comment::InstallCommentShapes();
        // The last pixel is therefore (799, 599), which is where boxes pushed back into the view
        // end.
        mView.mPresenter.mViewSize = pointd(800, 600);
    }

    // Gives the concrete type back, so a test can call members such as EndCap() or Marker()
    // without a cast. The plane has taken ownership, so the caller must not delete the pointer.
    template <class T>
    T* Add(T* shape)
    {
        mPlane.Add(shape);
        return shape;
    }
    // Made by the factory from a click, dragged to the second point and ended.
    Shape* Draw(IShape::eType type, pointd from, pointd to)
    {
        Shape* s = zel::shape::base::CommentShapeFactory(type, At(from.x, from.y));
        mPlane.Add(s);
        // The factory's click is point 0, so the end of the drag is plotted as point 1.
        s->QueryInterfaceIPlot()->Plot(1, At(to.x, to.y));
        // The result is dropped because it is null for a text box; Draw returns the shape itself
        // in either case.
        s->QueryInterfaceIPlot()->EndCreate();
        return s;
    }
    // The cast is unchecked: a shape passed here has to derive from NormalShape.
    static auto& P(Shape* s) { return static_cast<zel::shape::base::NormalShape*>(s)->Points(); }
    // Selects the shape with the given grip held; the tracker is the test's.
    Tracker* Hold(Shape* s, int grip)
    {
        // The shape lets go of an earlier tracker before it makes a new one. The earlier one stays
        // in mTrackers, so a pointer from a previous Hold remains readable until the test ends.
        s->ClearTracker();
        mTrackers.emplace_back(s->_MakeTracker());
        mTrackers.back()->Select(grip);
        return mTrackers.back().get();
    }

    // The order of these members matters. They are destroyed in reverse, so the trackers go before
    // the plane with its shapes, and the plane before the view it points to.
    zel::fakes::FakeCameraView mView;
    comment::Plane mPlane{&mView};
    std::vector<std::unique_ptr<Tracker>> mTrackers;
};

TEST_F(CommentShapes, EveryCodeMakesItsClassAtTheClick)
{
    const IShape::eType codes[] = {IShape::eCommentLine,      IShape::eCommentArrow,   IShape::eCommentFreeline,
                                   IShape::eCommentPolyline,  IShape::eCommentRectangle, IShape::eCommentPolygon,
                                   IShape::eCommentCircle,    IShape::eCommentEllipse, IShape::eCommentDot,
                                   IShape::eCommentText};
    for (IShape::eType code : codes) {
        // These shapes join no plane, so the test has to free them itself.
        std::unique_ptr<Shape> s(zel::shape::base::CommentShapeFactory(code, At(7, 9)));
        ASSERT_TRUE(s) << std::hex << code;
        EXPECT_EQ(s->Type(), code);
        EXPECT_EQ(P(s.get())[0], pointd(7, 9));
        EXPECT_TRUE(s->QueryInterfaceIPlot() && s->QueryInterfaceIMove() && s->QueryInterfaceIDestroy());
        // Compares two truth values: the dot must lack the transform interface and the other nine
        // codes must have it.
        EXPECT_EQ(s->QueryInterfaceITransform() == nullptr, code == IShape::eCommentDot) << std::hex << code;
        EXPECT_EQ(s->QueryInterfaceINotify(), nullptr);
    }
}

// A click without a drag gives the default box, moved (never shrunk) into the view.
TEST_F(CommentShapes, ClickMakesTheDefaultBoxInsideTheView)
{
    // The default box is 140 x 100, or 120 x 120 for a circle, centred on the click. A click at x
    // = 790 would give 720 to 860; moving it left by 61 gives 659 to 799. The circle clicked at y
    // = 595 would span 535 to 655 and moves up by 56 to 479 to 599.
    struct Case {
        IShape::eType type;
        pointd click;
        pointd topLeft, bottomRight;
    } cases[] = {
        {IShape::eCommentRectangle, {790, 300}, {659, 250}, {799, 350}},
        {IShape::eCommentRectangle, {50, 300}, {0, 250}, {140, 350}},
        {IShape::eCommentEllipse, {400, 20}, {330, 0}, {470, 100}},
        {IShape::eCommentCircle, {400, 595}, {340, 479}, {460, 599}},
        {IShape::eCommentText, {400, 300}, {330, 250}, {470, 350}},
        {IShape::eCommentRectangle, {403, 302}, {333, 252}, {473, 352}},  // a jitter under 5 px
    };
    // The release is 3 px right and 4 px down of the click, so both sides stay below 5 px and the
    // box is centred on the click, not on the release.
    for (const Case& c : cases) {
        Shape* s = Draw(c.type, c.click, pointd(c.click.x + 3, c.click.y + 4));
        EXPECT_EQ(P(s)[0], c.topLeft) << std::hex << c.type << " " << c.click.x;
        EXPECT_EQ(P(s)[1], c.bottomRight) << std::hex << c.type << " " << c.click.x;
    }
}

TEST_F(CommentShapes, DraggedBoxIsNormalisedAndSelectedExceptText)
{
    // The drag runs up and to the left, so the corners have to be sorted: point 0 becomes the top
    // left and point 1 the bottom right.
    Shape* r = Draw(IShape::eCommentRectangle, {300, 200}, {100, 120});
    EXPECT_EQ(P(r)[0], pointd(100, 120));
    EXPECT_EQ(P(r)[1], pointd(300, 200));
    // Draw has already ended this shape. A second call still returns it and changes nothing that
    // is checked here.
    EXPECT_EQ(r->QueryInterfaceIPlot()->EndCreate(), r);
    EXPECT_FALSE(r->IsConstruction());

    // A drag 100 wide and 3 high is no box: the default one, centred on the first click.
    auto* t = static_cast<comment::Text*>(zel::shape::base::CommentShapeFactory(IShape::eCommentText, At(500, 300)));
    mPlane.Add(t);
    t->Plot(1, At(400, 303));
    EXPECT_EQ(t->EndCreate(), nullptr);  // the view opens the text dialog instead
    EXPECT_EQ(P(t)[0], pointd(430, 250));
    EXPECT_EQ(P(t)[1], pointd(570, 350));
}

TEST_F(CommentShapes, GripDraggedPastTheOppositeCornerSwapsAndKeepsFollowing)
{
    Shape* r = Draw(IShape::eCommentRectangle, {100, 100}, {200, 200});
    // Grips are numbered row by row: 0 to 2 along the top, 3 and 4 at the middle of the left and
    // right edges, 5 to 7 along the bottom.
    Tracker* t = Hold(r, 0);
    // The top-left corner goes from (100, 100) to (250, 230), past the fixed corner at (200, 200).
    // Sorting makes it the bottom right, so the held grip has to change from 0 to 7; otherwise the
    // next drag would pull the wrong corner.
    r->QueryInterfaceITransform()->Transform(DragBy(150, 130));
    EXPECT_EQ(P(r)[0], pointd(200, 200));
    EXPECT_EQ(P(r)[1], pointd(250, 230));
    EXPECT_EQ(t->Select(), 7);
    r->QueryInterfaceITransform()->Transform(DragBy(10, 10));  // the mouse goes on
    EXPECT_EQ(P(r)[1], pointd(260, 240));
    EXPECT_EQ(t->Grip()[7].mCenter, pointd(260, 240));

    // An edge grip mirrors only its own axis.
    Tracker* e = Hold(r, 3);
    // The left edge moves from 200 to 300, past the right edge at 260. The two swap and grip 3
    // becomes grip 4, while the vertical range 200 to 240 stays as it was.
    r->QueryInterfaceITransform()->Transform(DragBy(100, 0));
    EXPECT_EQ(P(r)[0], pointd(260, 200));
    EXPECT_EQ(P(r)[1], pointd(300, 240));
    EXPECT_EQ(e->Select(), 4);
}

TEST_F(CommentShapes, TextRefusesABoxUnderFivePixels)
{
    auto* t = static_cast<comment::Text*>(Draw(IShape::eCommentText, {100, 100}, {200, 200}));
    Hold(t, 6);
    // The bottom would land at 103, a height of 3, so the whole step is refused rather than cut to
    // the minimum. The next drag therefore starts from 200 again and reaches 110.
    t->Transform(DragBy(0, -97));
    EXPECT_EQ(P(t)[1], pointd(200, 200));
    t->Transform(DragBy(0, -90));
    EXPECT_EQ(P(t)[1], pointd(200, 110));
    // The text is drawn inside the frame's line.
    const float w = t->Property()->mWidth;
    EXPECT_EQ(t->TextRect().left, 100 + w);
    EXPECT_EQ(t->TextRect().bottom, 110 - w);
}

TEST_F(CommentShapes, CircleStaysSquare)
{
    // The drag is 60 x 30 and the shorter side wins, giving 30 x 30 from the first click. For the
    // second circle 20 x 100 gives 20 x 20, with the first click kept as the bottom-right corner.
    Shape* c = Draw(IShape::eCommentCircle, {100, 100}, {160, 130});
    EXPECT_EQ(P(c)[0], pointd(100, 100));
    EXPECT_EQ(P(c)[1], pointd(130, 130));
    Shape* up = Draw(IShape::eCommentCircle, {300, 300}, {280, 200});  // up and left
    EXPECT_EQ(P(up)[0], pointd(280, 280));
    EXPECT_EQ(P(up)[1], pointd(300, 300));

    // The middle-right grip grows the box from its top-left corner both ways.
    Hold(c, 4);
    // An edge grip takes only the movement along its own axis: the width grows from 30 to 40 and
    // the height follows it, so the 3 px downwards do not count.
    c->QueryInterfaceITransform()->Transform(DragBy(10, 3));
    EXPECT_EQ(P(c)[0], pointd(100, 100));
    EXPECT_EQ(P(c)[1], pointd(140, 140));

    // No grip is held, since only the cursors are read. Grips 2 and 5 are the top-right and
    // bottom-left corners, which share one diagonal.
    Tracker* grips = Hold(c, -1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grips->Grip()[i].mCursor, i == 2 || i == 5 ? 1 : 0) << i;
}

TEST_F(CommentShapes, HitTestsByShape)
{
    auto* filled = Draw(IShape::eCommentRectangle, {100, 100}, {200, 200});
    auto* circle = Draw(IShape::eCommentCircle, {300, 100}, {400, 200});
    auto* ellipse = Draw(IShape::eCommentEllipse, {500, 100}, {700, 200});
    // The margin is half the line width plus 5 px, so the edge cases are computed from the width
    // the shape really has. The circle has centre (350, 150) and radius 50: (350, 205) is 55 away
    // and still hit, while (303, 103) is about 66 away.
    const float w = filled->Property()->mWidth;
    struct Case {
        Shape* shape;
        pointd p;
        bool hit;
    } cases[] = {
        {filled, {150, 150}, true},
        {filled, {200 + w / 2 + 4.9, 150}, true},
        {filled, {200 + w / 2 + 5.0, 150}, false},  // right edge exclusive
        {circle, {350, 150}, true},
        {circle, {303, 103}, false},                // in the box's corner, beyond r + m
        {circle, {350, 205}, true},
        {ellipse, {600, 150}, true},
        {ellipse, {505, 105}, false},
        {ellipse, {600, 102}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape->HitTest(c.p) == c.shape, c.hit) << std::hex << c.shape->Type() << " " << c.p.x << "," << c.p.y;
}

TEST_F(CommentShapes, PolygonIsHitInsideEvenUnfilledPolylineOnlyOnItsSegments)
{
    auto* polygon = Add(new comment::Polygon(At(100, 100)));
    polygon->Plot(1, At(300, 100));
    polygon->Plot(2, At(300, 300));
    polygon->Plot(3, At(100, 300));
    // With a fully transparent background the inside has to be hit all the same.
    static_cast<zel::IRectProperty*>(polygon->Property())->mBackColor.a = 0.0f;
    EXPECT_EQ(polygon->HitTest(pointd(200, 200)), polygon);
    EXPECT_EQ(polygon->HitTest(pointd(100, 200)), polygon);  // the closing segment
    EXPECT_EQ(polygon->HitTest(pointd(400, 200)), nullptr);
    // A finished polygon needs three points; -1 stands for no upper limit.
    EXPECT_EQ(polygon->PlotMin(), 3);
    EXPECT_EQ(polygon->PlotMax(), -1);

    // The same four corners as an open line: the middle is 100 px from the nearest segment, and no
    // segment runs along the left side.
    auto* polyline = Add(new comment::Polyline(At(100, 100)));
    polyline->Plot(1, At(300, 100));
    polyline->Plot(2, At(300, 300));
    polyline->Plot(3, At(100, 300));
    EXPECT_EQ(polyline->HitTest(pointd(200, 200)), nullptr);
    EXPECT_EQ(polyline->HitTest(pointd(100, 200)), nullptr);  // not closed
    EXPECT_EQ(polyline->HitTest(pointd(300, 200)), polyline);
}

TEST_F(CommentShapes, FreelineAddsAPointForEveryPlotButTheFirst)
{
    auto* f = Add(new comment::Freeline(At(10, 10)));
    // Index 0 replaces the starting point instead of adding one, so the three later plots bring
    // the count to 4.
    f->Plot(0, At(11, 11));
    for (int i = 0; i < 3; ++i)
        f->Plot(1, At(20 + i, 20));  // the index repeats while dragging
    ASSERT_EQ(P(f).Size(), 4);
    EXPECT_EQ(P(f)[0], pointd(11, 11));
    EXPECT_EQ(P(f)[3], pointd(22, 20));
    // Takes back one point, the step a right click needs during creation.
    f->CancelPlot({});
    EXPECT_EQ(P(f).Size(), 3);
}

TEST_F(CommentShapes, PlotStopsAtTheClassLimit)
{
    auto* line = Add(new comment::Line(IShape::eCommentLine, At(0, 0)));
    line->Plot(1, At(50, 0));
    // A line holds two points, so this plot is ignored: it neither adds a point nor moves the
    // second one. It does not end the creation either; that takes EndCreate.
    line->Plot(2, At(99, 99));
    EXPECT_EQ(P(line).Size(), 2);
    EXPECT_EQ(P(line)[1], pointd(50, 0));
    EXPECT_TRUE(line->IsConstruction());
    EXPECT_EQ(line->EndCreate(), line);
    EXPECT_FALSE(line->IsConstruction());
}

TEST_F(CommentShapes, ArrowHeadFollowsTheRecord)
{
    auto* arrow = Add(new comment::Line(IShape::eCommentArrow, At(100, 100)));
    arrow->Plot(1, At(200, 100));
    EXPECT_EQ(arrow->EndCap().mStyle, 1);
    EXPECT_EQ(arrow->StartCap().mStyle, 0);
    // Just beyond an arm's end, more than the margin away from the line itself.
    const pointd end = arrow->EndCap().mPoints[1];
    // The line lies at y = 100, so the test point goes 3 px further out on whichever side the arm
    // is. Only the head can then account for a hit.
    const pointd arm(end.x, end.y + (end.y < 100 ? -3 : 3));
    EXPECT_EQ(arrow->HitTest(arm), arrow);

    static_cast<zel::ILineProperty*>(arrow->Property())->mEndStyle = 0;
    // The caps are rebuilt from the record here. The same point then misses, which shows that the
    // head alone was hit before.
    arrow->Recalc();
    EXPECT_EQ(arrow->EndCap().mStyle, 0);
    EXPECT_EQ(arrow->HitTest(arm), nullptr);
}

TEST_F(CommentShapes, SolidAxisLineIsAlignedDashedOrSlantedNot)
{
    auto* line = Add(new comment::Line(IShape::eCommentLine, At(10, 10)));
    line->Plot(1, At(90, 10));
    EXPECT_TRUE(line->IsAxisAligned());
    // Index 1 is plotted again and again, which moves the same end point. One pixel of slope is
    // enough to lose the alignment.
    line->Plot(1, At(90, 11));
    EXPECT_FALSE(line->IsAxisAligned());
    line->Plot(1, At(10, 80));
    EXPECT_TRUE(line->IsAxisAligned());
    line->Property()->mDash = zel::tools::direct2d::dash_style::dash;
    // The end point is unchanged and still vertical, so the dash alone makes the difference.
    line->Plot(1, At(10, 80));
    EXPECT_FALSE(line->IsAxisAligned());
}

TEST_F(CommentShapes, DotIsHitTwoPixelsBeyondItsBox)
{
    auto* dot = Add(new comment::Dot(At(100, 100)));
    // Half of this width plus 2 px makes the margin 3, so hits reach from 91.5 - 3 = 88.5 to 107.5
    // + 3 = 110.5.
    dot->Property()->mWidth = 2.0f;
    EXPECT_EQ(dot->Marker().mHalfSize, 8);
    EXPECT_EQ(dot->Marker().mStyle, 0);
    // The box runs from 91.5 to 107.5; the margin is 1 + 2.
    EXPECT_EQ(dot->HitTest(pointd(110.4, 100)), dot);
    EXPECT_EQ(dot->HitTest(pointd(110.6, 100)), nullptr);
    EXPECT_EQ(dot->HitTest(pointd(88.5, 100)), dot);
    EXPECT_EQ(dot->HitTest(pointd(88.4, 100)), nullptr);

    auto& option = *static_cast<zel::ICommentDotOption*>(dot->Property());
    option.mSize = 20;
    // The new size reaches the marker only through this call. The box then ends at 119.5, which is
    // also the centre of grip 7.
    dot->Recalc();
    EXPECT_EQ(dot->HitTest(pointd(120, 100)), dot);
    Tracker* t = Hold(dot, -1);
    EXPECT_EQ(t->Grip()[0].mHalfSize, 1.5);
    EXPECT_EQ(t->Grip()[7].mCenter, pointd(119.5, 119.5));
    dot->Move(DragBy(5, 0));
    EXPECT_EQ(dot->Marker().mCenter, pointd(105, 100));
}

TEST_F(CommentShapes, DestroyTakesTheShapeOutOfItsPlane)
{
    Shape* r = Draw(IShape::eCommentRectangle, {10, 10}, {60, 60});
    Draw(IShape::eCommentEllipse, {10, 10}, {60, 60});
    // The shape leaves the plane's list here, so r is not used again.
    r->QueryInterfaceIDestroy()->Destroy();
    ASSERT_EQ(mPlane.List().Size(), 1);
    EXPECT_EQ(mPlane.List()[0]->Type(), IShape::eCommentEllipse);
    mPlane.Visible() = false;
    Draw(IShape::eCommentDot, {1, 1}, {1, 1});
    EXPECT_TRUE(mPlane.Visible());  // adding shows the plane
}

}  // namespace
