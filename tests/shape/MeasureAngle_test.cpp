// The angle from three points or from two lines: small and large angle, the vertex of two
// lines, parallel lines and coincident points, and the independence from zoom and
// calibration.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape/archive/Archive.h"
#include "shape/measure/Angle.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using measure::Angle;
using plain = tools::graphic::pointd;

// One angle to measure. The number of points has to equal mode, since each point is plotted by its
// index: with 3 the middle point is the vertex, with 4 the points form two pairs, each giving one
// line.
struct AngleCase {
    const char* name;
    int mode;
    // Asks for the rest of the full turn, so 90 becomes 270; an arm of no length still gives 0,
    // not 360.
    bool large;
    std::vector<plain> points;
    double angle;
};

class MeasureAngleCases : public MeasureUnitWorld, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(MeasureAngleCases, MeasuresTheAngleAtTheVertex)
{
    const AngleCase& c = GetParam();
    // Both settings are written before the shape is made, and the PlotMax assertion confirms that
    // the mode has reached it before any point is plotted.
    mSetting.AngleMode() = c.mode;
    mSetting.AngleLarge() = c.large;
    auto* angle = new Angle(At(static_cast<float>(c.points[0].x), static_cast<float>(c.points[0].y)));
    mPlane->Add(angle);
    ASSERT_EQ(angle->PlotMax(), c.mode);
    for (int i = 0; i < static_cast<int>(c.points.size()); ++i)
        angle->Plot(i, At(static_cast<float>(c.points[i].x), static_cast<float>(c.points[i].y)));
    angle->EndCreate();
    const double value = angle->Result(measure::MeasureItem::eAngle)->RawValue();
    // Coincident points leave an arm without length or direction, where a division by the length
    // would yield NaN; this check names that failure apart from a merely wrong angle.
    EXPECT_FALSE(std::isnan(value));
    EXPECT_NEAR(value, c.angle, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureAngleCases,
    ::testing::Values(AngleCase{"Right", 3, false, {{10, 0}, {0, 0}, {0, 10}}, 90},
                      AngleCase{"RightLarge", 3, true, {{10, 0}, {0, 0}, {0, 10}}, 270},
                      AngleCase{"Acute", 3, false, {{10, 0}, {0, 0}, {10, 10}}, 45},
                      AngleCase{"Coincident", 3, false, {{5, 5}, {5, 5}, {5, 5}}, 0},
                      AngleCase{"CoincidentLarge", 3, true, {{5, 5}, {5, 5}, {9, 1}}, 0},
                      // Lines y = 0 and x = 20 meet at (20, 0), outside both: the arm ends are
                      // the points farther from it.
                      AngleCase{"TwoLines", 4, false, {{0, 0}, {10, 0}, {20, 5}, {20, 30}}, 90},
                      AngleCase{"TwoLinesLarge", 4, true, {{0, 0}, {10, 0}, {20, 5}, {20, 30}}, 270},
                      AngleCase{"Parallel", 4, false, {{0, 0}, {10, 0}, {0, 5}, {10, 5}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class MeasureAngle : public MeasureUnitWorld {};

TEST_F(MeasureAngle, TwoLinesMeetAtTheVertexAndParallelLinesGiveNoPoints)
{
    mSetting.AngleMode() = 4;
    auto* crossing = Plotted<Angle>({{0, 0}, {10, 0}, {20, 5}, {20, 30}});
    // The points are arm end, vertex, arm end. From (20, 0) the first line's ends lie 20 and 10
    // away, so (0, 0) is taken; the second's lie 5 and 30 away, so (20, 30) is.
    EXPECT_EQ(crossing->DrawPoint()[0], plain(0, 0));
    EXPECT_EQ(crossing->DrawPoint()[1], plain(20, 0));
    EXPECT_EQ(crossing->DrawPoint()[2], plain(20, 30));
    // No plotted point is at the origin here, so the zeros expected below cannot be mistaken for
    // points of the lines.
    auto* parallel = Plotted<Angle>({{3, 3}, {10, 3}, {3, 5}, {10, 5}});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parallel->DrawPoint()[i], plain(0, 0));
    // While the first line is drawn it is the first arm.
    auto* drawing = Plotted<Angle>({{3, 3}, {10, 3}, {3, 5}}, false);
    EXPECT_EQ(drawing->DrawPoint()[0], plain(3, 3));
    EXPECT_EQ(drawing->DrawPoint()[1], plain(10, 3));
    // With three of four points the second line has no direction yet, so the angle stays 0.
    EXPECT_EQ(drawing->Result(measure::MeasureItem::eAngle)->RawValue(), 0.0);
}

TEST_F(MeasureAngle, NeitherZoomNorCalibrationChangeTheAngle)
{
    mSetting.AngleMode() = 3;
    mSetting.AngleLarge() = false;
    auto* angle = Plotted<Angle>({{10, 0}, {0, 0}, {0, 10}});
    // This one item is read before and after the recalculations, so they have to update it in
    // place.
    const auto* item = angle->Result(measure::MeasureItem::eAngle);
    EXPECT_EQ(item->Pixel(), 0.0);
    EXPECT_EQ(item->Unit(), static_cast<IUnit::eType>(-1));
    EXPECT_EQ(item->CaptionValue().ToStdWString(), L"90.00");
    ICalibration other;
    Calibrate(other, 7.0, IUnit::mm);
    angle->_Calculate(4.0, &other);
    angle->ChangeCalibration(ability::Parameter{&other, 4.0, plain()});
    EXPECT_DOUBLE_EQ(item->RawValue(), 90.0);
    EXPECT_EQ(angle->Name().ToStdWString(), L"AN1");
}

TEST_F(MeasureAngle, IsHitOnItsArmsAndStoresItsModeAndLargeFlag)
{
    mSetting.AngleMode() = 3;
    mSetting.AngleLarge() = true;
    auto* angle = Plotted<Angle>({{80, 40}, {40, 40}, {40, 80}});
    // The arms run along y = 40 and x = 40 from the vertex (40, 40). The first two probes are 2
    // off an arm; (70, 70) is 30 from both, so the opening between the arms is no hit.
    EXPECT_EQ(angle->HitTest(plain(60, 42)), angle);
    EXPECT_EQ(angle->HitTest(plain(38, 70)), angle);
    EXPECT_EQ(angle->HitTest(plain(70, 70)), nullptr);

    archive::Archive archive;
    const uint32_t type = SavedType(*angle, archive);
    EXPECT_EQ(type, static_cast<uint32_t>(IShape::eMeasureAngle));
    // Both settings now contradict the saved shape, so the copy can only get 3 and true from the
    // archive.
    mSetting.AngleMode() = 4;
    mSetting.AngleLarge() = false;
    Angle copy(At(0, 0));
    copy.Load(archive);
    EXPECT_EQ(copy.Mode(), 3);
    EXPECT_TRUE(copy.Large());
}

}  // namespace
}  // namespace zel::shape::test
