// The tone curve's points and the table it writes into the filter.

#include <vector>

#include "control/custom/ToneCurve.h"
#include "control/custom/ToneCurvePoints.h"
#include "interface/filter/ITornCurveFilter.h"
#include "tests/control/control_fixture.h"

namespace zel::test {
namespace {

using control::custom::ToneCurvePoints;

// A braced list can't be passed to EXPECT_EQ by itself, as its type can't be deduced; this turns
// it into the vector that Points returns.
std::vector<QPoint> Pts(std::initializer_list<QPoint> p) { return p; }

TEST(ToneCurvePoints, CloseClickMovesAPointFarClickInsertsOne)
{
    ToneCurvePoints curve;
    EXPECT_EQ(1, curve.Add(0, QPoint(128, 100)));
    EXPECT_EQ(Pts({{0, 0}, {128, 100}, {255, 255}}), curve.Points(0));
    // Closeness is measured along x only: 131 is 3 away from 128, so the point moves although y
    // differs by 40.
    EXPECT_EQ(1, curve.Add(0, QPoint(131, 140)));  // within 5: the inner point takes it whole
    EXPECT_EQ(Pts({{0, 0}, {131, 140}, {255, 255}}), curve.Points(0));
    EXPECT_EQ(0, curve.Add(0, QPoint(3, 40)));  // the first point takes only y
    EXPECT_EQ(Pts({{0, 40}, {131, 140}, {255, 255}}), curve.Points(0));
    EXPECT_EQ(Pts({{0, 0}, {255, 255}}), curve.Points(1));  // other channels untouched
}

TEST(ToneCurvePoints, RemoveKeepsTheEnds)
{
    ToneCurvePoints curve;
    curve.Points(0) = Pts({{0, 30}, {100, 80}, {255, 200}});
    // Removing an end point only puts it back to its corner, here (0, 30) to (0, 0). The number of
    // points stays the same, so index 1 is still the middle one.
    curve.Remove(0, 0);
    curve.Remove(0, 2);
    EXPECT_EQ(Pts({{0, 0}, {100, 80}, {255, 255}}), curve.Points(0));
    curve.Remove(0, 1);
    EXPECT_EQ(Pts({{0, 0}, {255, 255}}), curve.Points(0));
    curve.Remove(0, 7);  // out of range: nothing
    EXPECT_EQ(2u, curve.Points(0).size());
}

TEST(ToneCurvePoints, DragOntoANeighbourRemovesThePoint)
{
    ToneCurvePoints curve;
    curve.Points(0) = Pts({{0, 0}, {64, 64}, {128, 128}, {255, 255}});
    // x = 100 lies well between the neighbours at 64 and 255, so the point follows the mouse and
    // keeps its index.
    EXPECT_EQ(2, curve.Drag(0, 2, QPoint(100, 150)));
    EXPECT_EQ(QPoint(100, 150), curve.Points(0)[2]);
    // x = 65 is one step from the neighbour at 64. The point is removed, and -1 tells the caller
    // that there is nothing left to drag.
    EXPECT_EQ(-1, curve.Drag(0, 2, QPoint(65, 150)));
    EXPECT_EQ(Pts({{0, 0}, {64, 64}, {255, 255}}), curve.Points(0));
    EXPECT_EQ(0, curve.Drag(0, 0, QPoint(40, 20)));  // the first point stays at x = 0
    EXPECT_EQ(QPoint(0, 20), curve.Points(0)[0]);
}

TEST(ToneCurvePoints, TableIsRoundedAndLimited)
{
    ToneCurvePoints curve;
    int table[256];
    ASSERT_TRUE(curve.Table(0, table));
    // Two points in the corners give the identity, each value mapped to itself.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(i, table[i]);
    // A steep bump overshoots both ends of the value range.
    curve.Points(0) = Pts({{0, 0}, {40, 255}, {60, 0}, {255, 255}});
    ASSERT_TRUE(curve.Table(0, table));
    for (int i = 0; i < 256; ++i) {
        ASSERT_GE(table[i], 0);
        ASSERT_LE(table[i], 255);
    }
    // A single point makes no curve, and Table says so by returning false.
    curve.Points(0) = Pts({{0, 0}});
    EXPECT_FALSE(curve.Table(0, table));
}

// One row of the table below: a mouse position in a plot of the given size and the curve point it
// must give. The name becomes the last part of the test's name.
struct MapCase {
    const char* name;
    double x, y;
    int width, height;
    bool snap;
    QPoint expected;
};

class ToneCurveMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(ToneCurveMapping, MapsTheMouseOntoTheCurve)
{
    const MapCase& c = GetParam();
    EXPECT_EQ(c.expected, ToneCurvePoints::ToControl(QPointF(c.x, c.y), c.width, c.height, c.snap));
}

// Mouse y grows downwards and curve y upwards, so 50 of 100 gives 127 across but 255 - 127 = 128
// up. With snapping, 24 is halfway between 16 and 32 and goes up to 32, while a value that would
// reach 256 is held at 255. A plot without a size gives the lower left corner's opposite in y, (0,
// 255), and must not divide by zero.
INSTANTIATE_TEST_SUITE_P(
    Table, ToneCurveMapping,
    ::testing::Values(MapCase{"CentreSnapped", 128, 128, 256, 256, true, QPoint(128, 128)},
                      MapCase{"CornerTopRight", 256, 0, 256, 256, false, QPoint(255, 255)},
                      MapCase{"NarrowPlot", 50, 50, 100, 100, false, QPoint(127, 128)},
                      MapCase{"SnapRoundsUpAtEight", 24 * 256 / 255.0 + 0.5, 256, 256, 256, true, QPoint(32, 0)},
                      MapCase{"SnapNeverPast255", 250, 0, 256, 256, true, QPoint(255, 255)},
                      MapCase{"OutsideStaysOnTheBorder", 400, -30, 256, 256, false, QPoint(255, 255)},
                      MapCase{"NoSize", 10, 10, 0, 0, false, QPoint(0, 255)}),
    [](const auto& info) { return info.param.name; });

// At 256x256 one pixel is almost one step of the curve, which keeps the expected points easy to
// work out. The control gets its filter before Initialize and then a small picture; the tests read
// the results from the control's points, the filter's table and the owner's count.
struct GuiToneCurve : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        curve.resize(256, 256);
        curve.Filter(&filter);
        curve.Initialize();
        tools::direct2d::wic picture;
        picture.Create(4, 4);
        curve.Image(picture);
    }

    // The owner and the filter are declared before the control that uses them, so both are
    // destroyed after it.
    Owner owner;
    ITornCurveFilter filter;
    control::custom::ToneCurve curve{owner};
};

TEST_F(GuiToneCurve, CentreClickAddsTheSnappedPointAndKeepsTheIdentity)
{
    Click(&curve, QPoint(128, 128));
    EXPECT_EQ(Pts({{0, 0}, {128, 128}, {255, 255}}), curve.ControlPoints(0));
    EXPECT_EQ(1u, owner.Count());
    // (128, 128) lies on the straight line, so the extra point must leave the whole table as it
    // was.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(i, filter.Table(0)[i]) << i;
}

TEST_F(GuiToneCurve, DragFollowsEveryStepAndRightClickRemoves)
{
    Mouse(&curve, QEvent::MouseButtonPress, QPoint(128, 128));
    Mouse(&curve, QEvent::MouseMove, QPoint(128, 64));
    Mouse(&curve, QEvent::MouseButtonRelease, QPoint(128, 64));
    ASSERT_EQ(3u, curve.ControlPoints(0).size());
    // Mouse y 64 is 63 in curve steps, and 255 - 63 = 192.
    EXPECT_EQ(QPoint(128, 192), curve.ControlPoints(0)[1]);
    // The press that adds the point and the move are reported once each; the release adds nothing.
    EXPECT_EQ(2u, owner.Count());
    EXPECT_GT(filter.Table(0)[128], 180);

    // ToDraw turns the curve point back into a widget position, so the right click hits the point
    // where it is drawn.
    const QPointF at = ToneCurvePoints::ToDraw(curve.ControlPoints(0)[1], 256, 256);
    Mouse(&curve, QEvent::MouseButtonPress, at.toPoint(), Qt::RightButton);
    EXPECT_EQ(Pts({{0, 0}, {255, 255}}), curve.ControlPoints(0));
    // Removing the point has to rewrite the filter's table too, not just the control's points.
    EXPECT_EQ(128, filter.Table(0)[128]);
}

TEST_F(GuiToneCurve, WithoutAFilterNothingIsWrittenOrReported)
{
    curve.Filter(nullptr);
    Click(&curve, QPoint(128, 64));
    // The points still change without a filter; only the table and the report are left out.
    EXPECT_EQ(3u, curve.ControlPoints(0).size());
    EXPECT_EQ(0u, owner.Count());
}

TEST_F(GuiToneCurve, NarrowControlStillMapsClicks)
{
    curve.resize(100, 100);
    Click(&curve, QPoint(50, 50));
    // The click maps to (127, 128), and snapping brings it to (128, 128).
    EXPECT_EQ(Pts({{0, 0}, {128, 128}, {255, 255}}), curve.ControlPoints(0));
    EXPECT_EQ(1u, owner.Count());
}

TEST_F(GuiToneCurve, PickedColourAddsItsPointOnTheChannel)
{
    curve.Mode(1);
    // Red is the low byte, and 0x50 is 80; channel 1 takes its x from there.
    curve.PickupColor(0x00000050);  // red 80
    curve.AddControlPoint();
    EXPECT_EQ(2u, curve.ControlPoints(1).size());  // only while the mark is shown
    curve.ShowPickupColor() = true;
    curve.AddControlPoint();
    ASSERT_EQ(3u, curve.ControlPoints(1).size());
    EXPECT_EQ(80, curve.ControlPoints(1)[1].x());
    // The new point is placed on the curve as it stands, here the identity, so y is about 80 as
    // well. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(80, curve.ControlPoints(1)[1].y(), 1);
    EXPECT_EQ(2u, curve.ControlPoints(0).size());
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

TEST(GuiToneCurveDrawing, RedChannelFillsItsHistogramInLightRed)
{
    App();
    Owner owner;
    control::custom::ToneCurve curve(owner);
    // With a width of 255, a column's x is about equal to the value it stands for, so red 200 is
    // looked for at x = 200.
    curve.resize(255, 100);
    tools::direct2d::wic picture;
    picture.Create(4, 4);
    {
        // The inner block ends the lock before the picture is handed to the control.
        tools::direct2d::wic::lock lock(picture, tools::direct2d::wic::lock::write);
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) {
                // Four bytes per pixel in the order blue, green, red, alpha. Rows are found
                // through the stride, which may be larger than 4 * width.
                uint8_t* p = lock.Bits() + y * lock.Stride() + 4 * x;
                p[0] = 0, p[1] = 0, p[2] = 200, p[3] = 255;  // red 200
            }
    }
    curve.Image(picture);
    curve.Mode(1);
    // grab draws the widget into a pixmap, so it needn't be shown.
    const QImage drawn = curve.grab().toImage();
    // The only count sits at red 200 and reaches the top: the column there is filled.
    EXPECT_EQ(QColor(255, 192, 204), drawn.pixelColor(200, 50));
    // No pixel has red 100, so that column must stay unfilled; this rules out a light red
    // background everywhere.
    EXPECT_NE(QColor(255, 192, 204), drawn.pixelColor(100, 50));
}

}  // namespace
}  // namespace zel::test
