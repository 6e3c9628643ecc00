/*
 * Checks how a tracker's grips follow a shape's points, answer hits, keep or lose the selection,
 * and draw. Some tests take the tracker from the shape's own _MakeTracker, others construct one
 * directly on the shape to place grips by hand. In each test the shape is declared before its
 * tracker, so the tracker goes first. The drawing tests share a fixture that starts the Qt
 * application and looks for pure green pixels.
 */
#include "shape/base/Tracker.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "interface/IPainter.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::shape::base::Grip;
using zel::shape::base::Tracker;
using zel::shape::test::StubShape;
using zel::tools::direct2d::rectf;
using zel::tools::graphic::pointd;

// Exposes the tracker's protected queries.
class OpenTracker : public Tracker {
public:
    using Tracker::Tracker;
    using Tracker::_HitTest;
    using Tracker::_OutsideRect;
};

TEST(ShapeGrip, HitBoundaries)
{
    Grip g;
    g.Place(pointd(10, 10));  // square 7..13
    EXPECT_EQ(g.mSquare, rectf(7, 7, 13, 13));
    // The hit area is the square widened by 2 on each side and half open: 5 <= x < 15, and the
    // same for y.
    const std::pair<pointd, bool> cases[] = {
        {{5, 10}, true},    // exactly 2 left of the left edge
        {{10, 5}, true},    // exactly 2 above the top
        {{15, 10}, false},  // the widened right edge is outside
        {{10, 15}, false},  // so is the widened bottom
        {{14.99, 14.99}, true},
        {{4.99, 10}, false},
    };
    for (const auto& [p, hit] : cases)
        EXPECT_EQ(g.HitTest(p), hit) << p.x << "," << p.y;
}

TEST(ShapeTracker, MadeByTheShapeWithOneGripPerPoint)
{
    StubShape s;
    for (int i = 0; i < 5; ++i)
        s.AddPoint(i * 10, i * 5);
    // The caller owns the returned tracker; the shape keeps a pointer to the same object.
    std::unique_ptr<Tracker> t(s._MakeTracker());
    EXPECT_EQ(s.Tracker(), t.get());
    EXPECT_EQ(t->Select(), -1);
    EXPECT_TRUE(t->IsVisible());
    ASSERT_EQ(t->Grip().Size(), 5);
    // Point 4 is (4 * 10, 4 * 5); the default grip reaches 3 to each side of it.
    EXPECT_EQ(t->Grip()[4].mCenter, pointd(40, 20));
    EXPECT_EQ(t->Grip()[4].mSquare, rectf(37, 17, 43, 23));
    // Size 10 means 5 to each side, giving 35..45 by 15..25 once _UpdateTracker has run.
    t->GripSize(10.0f);
    s._UpdateTracker();
    EXPECT_EQ(t->Grip()[4].mSquare, rectf(35, 15, 45, 25));
}

TEST(ShapeTracker, OverlappingGripsTheLaterWins)
{
    StubShape s;
    OpenTracker t(&s);
    t.Grip().Size(3);
    t.Grip()[0].Place(pointd(10, 10));
    t.Grip()[1].Place(pointd(12, 10));
    t.Grip()[2].Place(pointd(50, 50));
    // Widened, grip 0 covers x 5..15 and grip 1 covers 7..17, so 11 lies in both and the higher
    // index wins.
    EXPECT_EQ(t._HitTest(pointd(11, 10)), 1);
    EXPECT_EQ(t.Select(pointd(9, 10)), 1);  // inside both widened squares
    // 6 is left of grip 1's area, which leaves grip 0.
    EXPECT_EQ(t.Select(pointd(6, 10)), 0);
    // A miss also drops the selection made just before.
    EXPECT_EQ(t.Select(pointd(30, 30)), -1);
    EXPECT_FALSE(t.IsSelect());
}

TEST(ShapeTracker, HitTestByGripOrByOwner)
{
    StubShape s;
    s.AddPoint(0, 0);
    s.AddPoint(100, 0);
    std::unique_ptr<Tracker> t(s._MakeTracker());
    EXPECT_TRUE(t->HitTest(pointd(100, 1), true));
    EXPECT_EQ(t->Select(), 1);
    // The point lies in the owner's box widened by its line margin, so the answer is true while
    // the selection falls back to -1.
    EXPECT_TRUE(t->HitTest(pointd(50, 3), true));  // on the shape, not on a grip
    EXPECT_EQ(t->Select(), -1);
    t->Select(0);
    EXPECT_FALSE(t->HitTest(pointd(50, 40), false));
    EXPECT_EQ(t->Select(), 0);  // without select the held grip stays
}

TEST(ShapeTracker, OutsideRectOfGripCentres)
{
    StubShape s;
    OpenTracker t(&s);
    EXPECT_EQ(t._OutsideRect(), rectf());
    EXPECT_EQ(t._HitTest(pointd(0, 0)), -1);  // no grips: never hit through one
    t.Grip().Size(1);
    t.Grip()[0].Place(pointd(4, 6));
    // The rectangle spans the centres, not the squares, so a single grip gives one without width
    // or height.
    EXPECT_EQ(t._OutsideRect(), rectf(4, 6, 4, 6));
    t.Grip().Size(2);
    t.Grip()[1].Place(pointd(-2, 9));
    EXPECT_EQ(t._OutsideRect(), rectf(-2, 6, 4, 9));
}

TEST(ShapeTracker, EightGripLayoutAndSwaps)
{
    StubShape s;
    Tracker t(&s);
    Tracker::Set8(&t);
    Tracker::Update8(&t, pointd(0, 0), pointd(20, 10));
    // Indices run row by row from the top left and skip the middle, so 3 and 4 are the left and
    // right midpoints.
    const pointd at[8] = {{0, 0}, {10, 0}, {20, 0}, {0, 5}, {20, 5}, {0, 10}, {10, 10}, {20, 10}};
    // Grips i and 7 - i face each other and share a cursor.
    const int cursors[8] = {0, 3, 1, 2, 2, 1, 3, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.Grip()[i].mCenter, at[i]) << i;
        EXPECT_EQ(t.Grip()[i].mCursor, cursors[i]) << i;
    }
    // SwapX8 exchanges left and right within a row, SwapY8 top and bottom within a column; grips
    // on the mirror axis keep their index.
    const int swapX[8] = {2, 1, 0, 4, 3, 7, 6, 5};
    const int swapY[8] = {5, 6, 7, 3, 4, 0, 1, 2};
    for (int held = -1; held < 8; ++held) {
        t.Select(held);
        Tracker::SwapX8(&t);
        EXPECT_EQ(t.Select(), held < 0 ? -1 : swapX[held]) << held;
        // Held again, so that the second swap starts from the same grip and not from the result of
        // the first.
        t.Select(held);
        Tracker::SwapY8(&t);
        EXPECT_EQ(t.Select(), held < 0 ? -1 : swapY[held]) << held;
    }
}

TEST(ShapeTracker, DeletionClearsTheOwnersLink)
{
    StubShape s;
    auto* t = s._MakeTracker();
    // Deleted by hand while the shape still lives, because the shape must not reach for the dead
    // tracker afterwards.
    delete t;
    EXPECT_FALSE(s.IsSelect());
}

class GuiShapeTracker : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zel::shape::test::EnsureGuiApplication(); }

    static int Green(zel::IPainter& painter)
    {
        const QImage& image = *painter.Bitmap().Image();
        int n = 0;
        // Exact comparison: a pixel blended at an edge does not count.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(0, 255, 0);
        return n;
    }
};

// Grips draw with brushes of their own drawing: no layer has to set anything up first.
TEST_F(GuiShapeTracker, RenderDrawsGreenGripsAliased)
{
    StubShape s;
    s.AddPoint(10, 10);
    s.AddPoint(30, 20);
    std::unique_ptr<Tracker> t(s._MakeTracker());
    zel::IPainter painter;
    painter.Create(40, 40);
    painter.Begin(true);
    t->Render(&painter);
    // Render has to leave the target in this mode, or what is drawn after the grips would lose its
    // smooth edges.
    EXPECT_EQ(painter.Target().GetAntialiasMode(), zel::tools::direct2d::antialias_mode::per_primitive);
    painter.End();
    EXPECT_GT(Green(painter), 0);
    EXPECT_EQ(painter.Bitmap().Image()->pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(painter.Bitmap().Image()->pixelColor(0, 0).alpha(), 0);
}

TEST_F(GuiShapeTracker, HiddenOwnerOrMissingBrushDrawsNothing)
{
    StubShape s;
    s.AddPoint(10, 10);
    std::unique_ptr<Tracker> t(s._MakeTracker());
    zel::IPainter painter;
    painter.Create(20, 20);
    painter.Begin(true);
    s.Visible() = false;
    t->Render(&painter);
    // Shown again, otherwise the hidden owner would hide the effect of the missing brush.
    s.Visible() = true;
    Grip::Brushes half = Grip::Brushes::Make(painter);
    half.fill.Release();
    t->Render(&painter, half);
    painter.End();
    EXPECT_EQ(Green(painter), 0);
    EXPECT_EQ(painter.Bitmap().Image()->pixelColor(10, 10).alpha(), 0);
}

// Views draw their trackers on their own render threads at the same time; each drawing has
// its own brushes, so every picture gets all its grips.
TEST_F(GuiShapeTracker, ViewsDrawTrackersOnTheirOwnThreads)
{
    constexpr int kViews = 4;
    constexpr int kFrames = 40;
    std::atomic<int> missing{0};
    std::vector<std::thread> threads;
    for (int v = 0; v < kViews; ++v) {
        // Each thread has its own shape, tracker and painter; the counter is the one thing shared,
        // and it is judged after all threads have joined.
        threads.emplace_back([&missing] {
            StubShape s;
            s.AddPoint(5, 5);
            s.AddPoint(15, 15);
            std::unique_ptr<Tracker> t(s._MakeTracker());
            zel::IPainter painter;
            painter.Create(20, 20);
            for (int f = 0; f < kFrames; ++f) {
                painter.Begin(true);
                t->Render(&painter);
                painter.End();
                const QImage& image = *painter.Bitmap().Image();
                if (image.pixelColor(5, 5) != QColor(0, 255, 0) || image.pixelColor(15, 15) != QColor(0, 255, 0))
                    ++missing;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(missing.load(), 0);
}

}  // namespace
