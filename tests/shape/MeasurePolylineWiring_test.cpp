// A polyline and an area drawn by the mouse through the real controller: clicks, moves and
// the double-click that ends them; their results, names, labels and rows in both lists.

#include <cmath>

#include "shape/measure/Area.h"
#include "shape/measure/CircleAreaCatalogue.h"
#include "shape/measure/Polyline.h"
#include "shape/measure/StatisticsList.h"
#include "tests/shape/WiringWorld.h"

namespace zel::shape::test {
namespace {

using measure::StatisticsList;

class MeasurePolylineWiring : public WiringWorld {
protected:
    void SetUp() override
    {
        WiringWorld::SetUp();
        measure::InstallCircleAreaShapes();
    }

    // Clicks at each point, moving the pointer there first, then the double-click on the
    // last one; the shape made.
    measure::Polyline* Chain(IShape::eType type, std::initializer_list<std::pair<int, int>> points)
    {
        C().Mode(type);
        const int before = MeasurePlane()->List().Size();
        for (const auto& [x, y] : points) {
            MoveTo(x, y);
            MoveTo(x, y);
            Click(x, y);
        }
        const auto last = *(points.end() - 1);
        Double(last.first, last.second);
        C().Mode(IShape::eNone);
        if (MeasurePlane()->List().Size() != before + 1)
            return nullptr;
        return dynamic_cast<measure::Polyline*>(MeasurePlane()->List()[before]);
    }
};

// Zoom 2 and 2 um per pixel: the legs of 100 view pixels are 100 um; the triangle has legs of
// 50 picture pixels, and the centres of 50 x 51 / 2 of them lie inside it (those on its slanted
// side too, which is its left edge), of 4 um^2 each.
TEST_F(MeasurePolylineWiring, ATriangleDrawnByClicksGetsItsPerimeterAreaNameAndRows)
{
    measure::Polyline* shape = Chain(IShape::eMeasurePolyline, {{10, 20}, {110, 20}, {110, 120}});
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(C().IsConstruction());
    ASSERT_EQ(shape->Points().Size(), 3);
    EXPECT_EQ(shape->Name().ToStdWString(), L"TR1");
    EXPECT_NEAR(shape->Result(measure::MeasureItem::ePerimeter)->RawValue(), 200.0 + 100.0 * std::sqrt(2.0), 1e-9);
    EXPECT_DOUBLE_EQ(shape->Result(measure::MeasureItem::eArea)->RawValue(), 50.0 * 51.0 / 2.0 * 4.0);
    EXPECT_EQ(shape->ResultLabel().Title().ToStdWString(), L"TR1");
    EXPECT_EQ(shape->ResultLabel().Items().Size(), 2);
    EXPECT_EQ(C().MeasureList().Size(), 2);
    auto& statistics = MeasurePlane()->MeasureManager().Statistics();
    EXPECT_EQ(statistics.Row(StatisticsList::ePerimeter).mCount, 1);
    EXPECT_EQ(statistics.Row(StatisticsList::eArea).mCount, 1);
}

TEST_F(MeasurePolylineWiring, AnOpenChainListsOnlyItsLengthAndTheAreaIsNumberedApart)
{
    mSetting.PolyLineClose() = false;
    measure::Polyline* open = Chain(IShape::eMeasurePolyline, {{10, 20}, {110, 20}, {110, 120}});
    ASSERT_NE(open, nullptr);
    EXPECT_DOUBLE_EQ(open->Result(measure::MeasureItem::ePerimeter)->RawValue(), 200.0);
    EXPECT_EQ(C().MeasureList().Size(), 1);

    measure::Polyline* area = Chain(IShape::eMeasureArea, {{200, 200}, {260, 200}, {260, 260}, {200, 260}});
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Type(), IShape::eMeasureArea);
    EXPECT_EQ(area->Name().ToStdWString(), L"PG1");
    ASSERT_EQ(area->Points().Size(), 4);
    // 30 x 30 picture pixels of 4 um^2.
    EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->RawValue(), 30.0 * 30.0 * 4.0);
    EXPECT_EQ(C().MeasureList().Size(), 3);
    // A single click is not enough for either.
    C().Mode(IShape::eMeasureArea);
    Click(300, 300);
    Double(300, 300);
    C().Mode(IShape::eNone);
    EXPECT_EQ(MeasurePlane()->List().Size(), 2);
}

}  // namespace
}  // namespace zel::shape::test
