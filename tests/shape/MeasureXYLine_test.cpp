// The horizontal, vertical and straight distances between two points, and the hit test
// along the guide lines.

#include <gtest/gtest.h>

#include "shape/measure/XYLine.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using measure::XYLine;
using plain = tools::graphic::pointd;

class MeasureXYLine : public MeasureUnitWorld {};

TEST_F(MeasureXYLine, MeasuresTheHorizontalVerticalAndDiagonalDistances)
{
    auto* shape = Plotted<XYLine>({{0, 0}, {30, 40}});
    EXPECT_EQ(Values(shape), (std::vector<double>{30, 40, 50}));
    EXPECT_EQ(shape->Name().ToStdWString(), L"XY1");
    EXPECT_EQ(Manager().MeasureList().Size(), 3);
    // All three feed the length row.
    EXPECT_EQ(Manager().Statistics().Row(measure::StatisticsList::eLength).mCount, 3);

    // At zoom 2 with 2 um per pixel the same view points are the same micrometres.
    Calibrate(mCalibration, 2.0);
    shape->_Calculate(2.0, &mCalibration);
    EXPECT_EQ(Values(shape), (std::vector<double>{30, 40, 50}));
}

TEST_F(MeasureXYLine, BeforeTheSecondPointAllThreeAreZero)
{
    auto* shape = Plotted<XYLine>({{10, 10}}, false);
    EXPECT_EQ(Values(shape), (std::vector<double>{0, 0, 0}));
}

TEST_F(MeasureXYLine, IsHitAnywhereAlongItsGuideLines)
{
    auto* shape = Plotted<XYLine>({{100, 100}, {130, 140}});
    EXPECT_EQ(shape->HitTest(plain(900, 103)), shape);   // horizontal through point 0
    EXPECT_EQ(shape->HitTest(plain(-500, 141)), shape);  // horizontal through point 1
    EXPECT_EQ(shape->HitTest(plain(134, 900)), shape);   // vertical through point 1
    EXPECT_EQ(shape->HitTest(plain(115, 120)), shape);   // the segment
    EXPECT_EQ(shape->HitTest(plain(400, 400)), nullptr);
}

}  // namespace
}  // namespace zel::shape::test
