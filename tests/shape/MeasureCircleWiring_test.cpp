// The circle, arc, angle, circle distance and XY distance made by their type codes through
// the real controller by clicks: their results, names, labels and rows in the measure list.

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "shape/measure/CircleAreaCatalogue.h"
#include "shape/measure/Shape.h"
#include "tests/shape/WiringWorld.h"

namespace zel::shape::test::measure_circle_wiring_test {
namespace {

constexpr double kPi = std::numbers::pi;

struct ClickCase {
    const char* name;
    IShape::eType type;
    std::vector<std::pair<int, int>> clicks;
    const wchar_t* shapeName;
    std::vector<double> values;
    int rows;
};

class MeasureCircleWiring : public WiringWorld, public ::testing::WithParamInterface<ClickCase> {
protected:
    void SetUp() override
    {
        WiringWorld::SetUp();
        measure::InstallCircleAreaShapes();
    }
};

// Zoom 2 and 2 um per pixel: a view pixel is a micrometre. The setting's defaults: circles
// of three points, closed arcs, the large angle, centre to centre.
TEST_P(MeasureCircleWiring, ClicksMakeTheMeasurementWithItsResultsNameLabelAndRows)
{
    const ClickCase& c = GetParam();
    C().Mode(c.type);
    for (const auto& [x, y] : c.clicks) {
        MoveTo(x, y);
        Click(x, y);
    }
    EXPECT_FALSE(C().IsConstruction());
    C().Mode(IShape::eNone);
    ASSERT_EQ(MeasurePlane()->List().Size(), 1);
    auto* shape = dynamic_cast<measure::Shape*>(MeasurePlane()->List()[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Type(), c.type);
    EXPECT_EQ(shape->Name().ToStdWString(), c.shapeName);
    ASSERT_EQ(shape->Results().Size(), static_cast<int>(c.values.size()));
    // Every result in the shape's own order, the order the list shows them in.
    const auto& results = shape->Results();
    for (int i = 0; i < results.Size(); ++i)
        EXPECT_NEAR(results[i]->RawValue(), c.values[i], 1e-6) << i;
    EXPECT_EQ(shape->ResultLabel().Title().ToStdWString(), c.shapeName);
    EXPECT_EQ(shape->ResultLabel().Items().Size(), c.rows);
    EXPECT_EQ(C().MeasureList().Size(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCircleWiring,
    ::testing::Values(
        ClickCase{"Circle", IShape::eMeasureCircle, {{250, 150}, {200, 200}, {150, 150}}, L"BC1",
                  {100 * kPi, 50, 100, 2500 * kPi}, 4},
        ClickCase{"Arc", IShape::eMeasureArc, {{250, 150}, {200, 200}, {150, 150}}, L"BA1",
                  {50 * kPi + 100, 50, 1250 * kPi}, 3},
        ClickCase{"Angle", IShape::eMeasureAngle, {{250, 150}, {200, 150}, {200, 200}}, L"AN1", {270}, 1},
        ClickCase{"CircleDistance",
                  IShape::eMeasureCircleDistance,
                  {{120, 100}, {100, 120}, {80, 100}, {220, 100}, {200, 120}, {180, 100}},
                  L"CC1",
                  {100},
                  1},
        ClickCase{"XYLine", IShape::eMeasureXYLine, {{10, 20}, {40, 60}}, L"XY1", {30, 40, 50}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zel::shape::test::measure_circle_wiring_test
