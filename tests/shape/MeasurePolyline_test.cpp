// The polyline and the area: perimeter and area with the calibration, the pixel count of the
// polygon, the press-and-drag plotting, the end and the cancel of the creation.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape/archive/Archive.h"
#include "shape/measure/Area.h"
#include "shape/measure/Polyline.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using measure::Polyline;
using plain = tools::graphic::pointd;
using tools::container::array;

class MeasurePolyline : public MeasureShapeWorld {
protected:
    // A polyline on the plane whose points are the given view points, measured at zoom 2.
    Polyline* Make(std::initializer_list<plain> list, bool close = true)
    {
        const plain first = *list.begin();
        auto* shape = new Polyline(At(static_cast<float>(first.x), static_cast<float>(first.y)));
        shape->Close() = close;
        mPlane->Add(shape);
        auto& points = shape->Points();
        points.Size(0);
        for (const plain& p : list)
            points.Add(measure::pointd(p.x, p.y, 2.0, 0.0, 0.0));
        shape->_Calculate(2.0, &mCalibration);
        return shape;
    }

    // A plot with the left-drag flag as the controller gives it.
    ability::IPlot::Param Mouse(float x, float y, bool left) const
    {
        ability::IPlot::Param p = At(x, y);
        p.mLeftButton = left;
        return p;
    }

    std::vector<plain> Of(Polyline* shape)
    {
        std::vector<plain> out;
        for (int i = 0; i < shape->Points().Size(); ++i)
            out.emplace_back(shape->Points()[i].x, shape->Points()[i].y);
        return out;
    }
};

// Zoom 2 and 2 um per pixel: 100 view pixels are 100 um.
TEST_F(MeasurePolyline, AClosedChainOfTwoPointsHasNoClosingSegmentAndNoAreaRow)
{
    Polyline* two = Make({{0, 0}, {100, 0}});
    EXPECT_DOUBLE_EQ(two->Result(measure::MeasureItem::ePerimeter)->Pixel(), 50.0);
    EXPECT_DOUBLE_EQ(two->Result(measure::MeasureItem::ePerimeter)->RawValue(), 100.0);
    EXPECT_FALSE(two->Result(measure::MeasureItem::eArea)->IsEnable());

    Polyline* three = Make({{0, 0}, {100, 0}, {100, 100}});
    EXPECT_NEAR(three->Result(measure::MeasureItem::ePerimeter)->RawValue(), 200.0 + 100.0 * std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(three->Result(measure::MeasureItem::eArea)->IsEnable());

    Polyline* open = Make({{0, 0}, {100, 0}, {100, 100}}, false);
    EXPECT_DOUBLE_EQ(open->Result(measure::MeasureItem::ePerimeter)->RawValue(), 200.0);
    EXPECT_FALSE(open->Result(measure::MeasureItem::eArea)->IsEnable());
    // The area is still computed for an open chain.
    EXPECT_GT(open->Result(measure::MeasureItem::eArea)->Pixel(), 0.0);
}

struct CountCase {
    const char* name;
    std::vector<plain> points;
    int count;
};

class MeasurePolylineCount : public ::testing::TestWithParam<CountCase> {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }
};

// The pixels whose centre lies inside the outline (even-odd rule); a centre on a right or
// bottom edge is outside, so a box of whole pixels counts its own area.
TEST_P(MeasurePolylineCount, CountsThePixelCentresInsideTheOutline)
{
    const CountCase& c = GetParam();
    array<plain> points;
    for (const plain& p : c.points)
        points.Add(p);
    EXPECT_EQ(Polyline::_CountFilledPixels(points), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurePolylineCount,
    ::testing::Values(
        // Row j holds the centres left of the hypotenuse x + y = 10: 10 - j of them, one on it.
        CountCase{"Triangle10", {{0, 0}, {10, 0}, {0, 10}}, 45},
        CountCase{"Box15Wide", {{0, 0}, {15, 0}, {15, 5}, {0, 5}}, 15 * 5},
        CountCase{"Box15High", {{0, 0}, {5, 0}, {5, 15}, {0, 15}}, 5 * 15},
        CountCase{"Box31Wide", {{3, 2}, {34, 2}, {34, 4}, {3, 4}}, 31 * 2},
        CountCase{"Box16Wide", {{0, 0}, {16, 0}, {16, 5}, {0, 5}}, 16 * 5},
        // The outline crosses itself; the even-odd rule leaves the square 10..20 empty:
        // 30 x 20 - 10 x 10 + 20 x 10.
        CountCase{"SelfIntersecting",
                  {{0, 0}, {30, 0}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 20}, {0, 20}},
                  30 * 20 - 10 * 10 + 20 * 10},
        // Centres x 0.5 .. 9.5 and y 0.5 .. 4.5.
        CountCase{"SubPixelCorners", {{-0.4, 0.3}, {9.6, 0.2}, {9.7, 4.6}, {0.2, 4.8}}, 10 * 5},
        CountCase{"TwoPoints", {{0, 0}, {10, 10}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// 2000 pixels wide (4000 view pixels at zoom 2): counted pixel by pixel, exactly the box's
// area; the shape's own points stay where they are.
TEST_F(MeasurePolyline, ALargePolygonIsCountedOnThePicturesOwnPixels)
{
    Calibrate(mCalibration, 1.0);
    Polyline* box = Make({{0, 0}, {4000, 0}, {4000, 200}, {0, 200}});
    EXPECT_DOUBLE_EQ(box->Result(measure::MeasureItem::eArea)->Pixel(), 2000.0 * 100);
    EXPECT_EQ(Of(box), (std::vector<plain>{{0, 0}, {4000, 0}, {4000, 200}, {0, 200}}));
    EXPECT_DOUBLE_EQ(box->Result(measure::MeasureItem::ePerimeter)->Pixel(), 4200.0);
}

TEST_F(MeasurePolyline, PointsAllAtOnePositionGiveZero)
{
    Polyline* dot = Make({{40, 40}, {40, 40}, {40, 40}});
    EXPECT_EQ(dot->Result(measure::MeasureItem::ePerimeter)->RawValue(), 0.0);
    EXPECT_EQ(dot->Result(measure::MeasureItem::eArea)->RawValue(), 0.0);
}

// A press fixes the last point, its release appends the next one; the first move after an
// undragged press leaves it, later moves take it along.
TEST_F(MeasurePolyline, PressAndReleasePlotThePointsThatFollowThePointer)
{
    mView.mImage.Create(100.0f, 50.0f);
    auto* shape = new Polyline(Mouse(10, 10, true));
    mPlane->Add(shape);
    shape->Plot(0, Mouse(10, 10, true));   // press
    shape->Plot(0, Mouse(10, 10, true));   // release
    shape->Plot(0, Mouse(30, 10, false));  // stays
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}, {10, 10}}));
    shape->Plot(0, Mouse(40, 10, false));
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}, {40, 10}}));
    // Dragged between press and release: a point at both ends.
    shape->Plot(0, Mouse(40, 10, true));
    shape->Plot(0, Mouse(40, 30, true));
    shape->Plot(0, Mouse(60, 30, false));
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}, {40, 10}, {60, 30}}));
    EXPECT_TRUE(shape->IsConstruction());

    // The cancel takes back what the last press added.
    shape->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}, {40, 10}}));
    // No press is left to take back: nothing changes.
    shape->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    shape->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}}));
    shape->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    EXPECT_EQ(Of(shape), (std::vector<plain>{{10, 10}}));
}

// At 200 % the pointer's view pixels reach twice the picture's size: a drag over the picture's
// right half is a drag, a drag off the picture is not.
TEST_F(MeasurePolyline, ADragIsJudgedInViewPixelsAtTheViewsZoom)
{
    mView.mImage.Create(100.0f, 50.0f);
    mView.mPresenter.mZoom = 2.0;
    auto* shape = new Polyline(Mouse(20, 20, true));
    mPlane->Add(shape);
    shape->Plot(0, Mouse(20, 20, true));    // press
    shape->Plot(0, Mouse(150, 80, true));   // dragged within the picture (75, 40)
    shape->Plot(0, Mouse(160, 90, false));  // release: the dragged end is kept
    EXPECT_EQ(Of(shape), (std::vector<plain>{{20, 20}, {160, 90}}));
    shape->Plot(0, Mouse(160, 90, true));   // press
    shape->Plot(0, Mouse(250, 120, true));  // off the picture: no drag
    shape->Plot(0, Mouse(170, 95, false));  // the move after an undragged press leaves the point
    EXPECT_EQ(Of(shape).size(), 3u);
    EXPECT_EQ(Of(shape)[1], (plain{160, 90}));
}

TEST_F(MeasurePolyline, EndingWithPointsThatCollapseToOneLeavesTwoEqualPoints)
{
    Polyline* shape = Make({{5, 5}, {5, 5}, {5, 5}, {5, 5}});
    shape->EndCreate();
    EXPECT_FALSE(shape->IsConstruction());
    EXPECT_EQ(Of(shape), (std::vector<plain>{{5, 5}, {5, 5}}));

    Polyline* repeated = Make({{0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 50}});
    repeated->EndCreate();
    EXPECT_EQ(Of(repeated), (std::vector<plain>{{0, 0}, {50, 0}, {50, 50}}));
}

TEST_F(MeasurePolyline, TheAreaIsAlwaysClosedAndTheCloseFlagIsStored)
{
    mSetting.PolyLineClose() = false;
    auto* area = new measure::Area(At(0, 0));
    mPlane->Add(area);
    EXPECT_EQ(area->Type(), IShape::eMeasureArea);
    EXPECT_TRUE(area->IsClose());
    auto* line = new Polyline(At(0, 0));
    mPlane->Add(line);
    EXPECT_FALSE(line->IsClose());

    archive::Archive archive;
    const uint32_t type = SavedType(*line, archive);
    EXPECT_EQ(type, static_cast<uint32_t>(IShape::eMeasurePolyline));
    Polyline* copy = Make({{0, 0}});
    ASSERT_TRUE(copy->IsClose());
    copy->Load(archive);
    EXPECT_FALSE(copy->IsClose());
}

// 2 um per pixel at zoom 2: the 20-view-pixel triangle is 10 picture pixels a side and holds
// 45 of their centres, times 4 um^2 each.
TEST_F(MeasurePolyline, TheAreaIsCalibratedFromThePicturePixelCount)
{
    Polyline* triangle = Make({{0, 0}, {20, 0}, {0, 20}});
    EXPECT_DOUBLE_EQ(triangle->Result(measure::MeasureItem::eArea)->Pixel(), 45.0);
    EXPECT_DOUBLE_EQ(triangle->Result(measure::MeasureItem::eArea)->RawValue(), 180.0);
}

}  // namespace
}  // namespace zel::shape::test
