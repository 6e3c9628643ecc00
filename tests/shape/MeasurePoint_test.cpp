// The measurement point: rescaling from its stored origin, stage corrections, the point-array
// helpers and the contour thinning.

#include <gtest/gtest.h>

#include <random>

#include "interface/ICalibration.h"
#include "interface/IUnit.h"
#include "shape/measure/pointd.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test::measure_point_test {
namespace {

using measure::pointd;
using tools::container::array;
using plain = tools::graphic::pointd;

std::vector<QPoint> Vector(const array<QPoint>& a)
{
    return std::vector<QPoint>(a.Offset(0), a.Offset(0) + a.Size());
}

TEST(MeasurePoint, ZoomChangesRescaleFromTheStoredOrigin)
{
    pointd p(10.0, 6.0, 2.0, 0.0, 0.0);
    p.Scale(4.0, nullptr, plain());
    EXPECT_EQ(plain(20.0, 12.0), plain(p.x, p.y));
    // Many zooms in a row never drift: each starts from the origin.
    for (double zoom : {0.3, 7.1, 1.7, 0.9})
        p.Scale(zoom, nullptr, plain());
    p.Scale(2.0, nullptr, plain());
    EXPECT_EQ(plain(10.0, 6.0), plain(p.x, p.y));
    EXPECT_EQ(2.0, p.Scale());
}

TEST(MeasurePoint, APointTakenAtZoomZeroRescalesToTheStageCorrectionOnly)
{
    IUnit units;
    ICalibration calibration;
    Calibrate(calibration, 2.0);
    pointd p(10.0, 6.0, 0.0, 40.0, 0.0);
    p.Scale(3.0, &calibration, plain());
    // 40 stage steps = 4 um = 2 pixels of 2 um, at zoom 3.
    EXPECT_DOUBLE_EQ(6.0, p.x);
    EXPECT_DOUBLE_EQ(0.0, p.y);
    ICalibration none;
    Calibrate(none, 0.0);
    p.Scale(3.0, &none, plain());
    EXPECT_EQ(plain(0.0, 0.0), plain(p.x, p.y));
}

// An outline rescaled at once ends point for point as each point's own rescale leaves it, with
// runs of points that share a zoom and stage, points of their own between them, and a point
// without a zoom.
TEST(MeasurePoint, AnOutlineRescalesAsEachOfItsPointsWould)
{
    IUnit units;
    ICalibration calibration;
    Calibrate(calibration, 0.37);
    std::mt19937 random(3);
    array<pointd> outline;
    std::vector<pointd> alone;
    for (int i = 0; i < 60; ++i) {
        const double zoom = i == 17 ? 0.0 : (i / 10) % 2 ? 0.3 : 1.7;
        const double stageX = i / 20 == 1 ? 12.5 : 0.0;
        const double stageY = i == 41 ? -3.0 : 0.0;
        const pointd p(static_cast<double>(random() % 5000) / 7.0, static_cast<double>(random() % 5000) / 3.0, zoom,
                       stageX, stageY);
        outline.Add(p);
        alone.push_back(p);
    }
    for (const plain& stage : {plain(), plain(12.5, 0.0), plain(-1.0, 4.0)}) {
        for (double zoom : {1.0, 0.23, 3.1}) {
            pointd::Scale(outline, zoom, &calibration, stage);
            for (size_t i = 0; i < alone.size(); ++i) {
                alone[i].Scale(zoom, &calibration, stage);
                const pointd& p = outline[static_cast<int>(i)];
                ASSERT_EQ(plain(alone[i].x, alone[i].y), plain(p.x, p.y)) << "point " << i << " zoom " << zoom;
            }
        }
    }
}

// Where the stage stands where a point was taken, a zoom places it as the rescale at that stage
// does, bit for bit, the picture position included; a point taken at zoom 0 stays at (0, 0).
TEST(MeasurePoint, AZoomAtThePointsOwnStageIsItsRescale)
{
    IUnit units;
    ICalibration calibration;
    Calibrate(calibration, 0.37);
    for (const pointd& taken : {pointd(791.5, 3.25, 1.0, 12.5, -3.0), pointd(17.0, 4096.0, 1.32, 0.0, 0.0),
                                pointd(5.0, 6.0, 0.0, 1.0, 2.0)}) {
        for (double zoom : {1.0, 0.23, 1.32, 3.1}) {
            pointd zoomed = taken, rescaled = taken;
            zoomed.Zoom(zoom);
            rescaled.Scale(zoom, &calibration, taken.Stage());
            EXPECT_EQ(plain(rescaled.x, rescaled.y), plain(zoomed.x, zoomed.y)) << taken.x << " at " << zoom;
            EXPECT_EQ(rescaled.Picture(), zoomed.Picture()) << taken.x << " at " << zoom;
            EXPECT_EQ(rescaled.Origin(), zoomed.Origin());
            EXPECT_EQ(rescaled.Scale(), zoomed.Scale());
        }
    }
}

TEST(MeasurePoint, OffsetMakesTheMovedPositionTheNewOrigin)
{
    pointd p(10.0, 6.0, 2.0, 0.0, 0.0);
    p.Offset(1.0, -1.0, 4.0, 0.0, 0.0, nullptr);
    EXPECT_EQ(plain(21.0, 11.0), plain(p.x, p.y));
    EXPECT_EQ(4.0, p.Scale());
    p.Scale(2.0, nullptr, plain());
    EXPECT_EQ(plain(10.5, 5.5), plain(p.x, p.y));
}

TEST(MeasurePoint, OutsideRectOfOnePointGrowsOnlyWithAPositiveMargin)
{
    array<pointd> one;
    one.Add(pointd(10.0, 20.0, 1.0, 0.0, 0.0));
    EXPECT_EQ(tools::direct2d::rectf(5.0f, 15.0f, 15.0f, 25.0f), pointd::OutsideRect(one, 5.0f));
    for (float margin : {0.0f, -3.0f})
        EXPECT_EQ(tools::direct2d::rectf(10.0f, 20.0f, 10.0f, 20.0f), pointd::OutsideRect(one, margin));
    EXPECT_EQ(tools::direct2d::rectf(), pointd::OutsideRect(array<pointd>(), 5.0f));
}

TEST(MeasurePoint, RemoveOverlapKeepsOneOfEachRunOfEqualPoints)
{
    array<pointd> points;
    for (double x : {1.0, 1.0, 2.0, 3.0, 3.0, 3.0, 1.0})
        points.Add(pointd(x, 0.0, 1.0, 0.0, 0.0));
    pointd::RemoveOverlap(points);
    std::vector<double> xs;
    for (int i = 0; i < points.Size(); ++i)
        xs.push_back(points[i].x);
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0, 1.0}), xs);
}

struct ThinCase {
    const char* name;
    std::vector<QPoint> in;
    std::vector<QPoint> out;
};

class MeasurePointThinning : public ::testing::TestWithParam<ThinCase> {};

TEST_P(MeasurePointThinning, KeepsTheEndsAndEveryTurn)
{
    const ThinCase& c = GetParam();
    array<QPoint> in;
    for (const QPoint& p : c.in)
        in.Add(p);
    array<QPoint> out;
    pointd::ThinnerCopy(out, in);
    EXPECT_EQ(c.out, Vector(out));

    // Appended after what the store held, which stays.
    std::pmr::vector<QPoint> store{QPoint(-7, -7)};
    EXPECT_EQ(static_cast<int>(c.out.size()), pointd::ThinnerAppend(store, in.Span()));
    std::vector<QPoint> appended{QPoint(-7, -7)};
    appended.insert(appended.end(), c.out.begin(), c.out.end());
    EXPECT_EQ(appended, std::vector<QPoint>(store.begin(), store.end()));

    array<pointd> scaled;
    pointd::ThinnerCopy(scaled, in, 2.0, 5.0, 6.0);
    ASSERT_EQ(static_cast<int>(c.out.size()), scaled.Size());
    for (int i = 0; i < scaled.Size(); ++i) {
        EXPECT_EQ(plain(c.out[i].x(), c.out[i].y()), plain(scaled[i].x, scaled[i].y));
        EXPECT_EQ(2.0, scaled[i].Scale());
        EXPECT_EQ(plain(5.0, 6.0), scaled[i].Stage());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurePointThinning,
    ::testing::Values(
        ThinCase{"None", {}, {}},
        ThinCase{"One", {{3, 4}}, {{3, 4}}},
        ThinCase{"Two", {{0, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
        ThinCase{"StraightAlongX", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
        ThinCase{"StraightAlongY", {{0, 0}, {0, 1}, {0, 2}}, {{0, 0}, {0, 2}}},
        ThinCase{"Diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
        ThinCase{"TurnsBack", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {0, 0}}, {{0, 0}, {2, 0}, {0, 0}}},
        ThinCase{"Corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {2, 0}, {2, 2}}},
        ThinCase{"EveryPointTurns", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}}),
    [](const ::testing::TestParamInfo<ThinCase>& info) { return std::string(info.param.name); });

// Outlines with steps of any length and repeated points (a smoothed outline's): the thinning
// keeps exactly the points that IsSameDirection, the rule of every shape's points, keeps.
TEST(MeasurePointThinning, KeepsWhatTheDirectionRuleKeepsOnAnyWalk)
{
    std::mt19937 random(5);
    for (int walk = 0; walk < 2000; ++walk) {
        array<QPoint> in;
        QPoint p(static_cast<int>(random() % 100), static_cast<int>(random() % 100));
        const int n = static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            in.Add(p);
            // Runs of one step, so that straight stretches occur.
            const QPoint step(static_cast<int>(random() % 7) - 3, static_cast<int>(random() % 7) - 3);
            for (int k = static_cast<int>(random() % 3); k >= 0 && i < n; --k, ++i) {
                p += step;
                in.Add(p);
            }
        }
        std::vector<QPoint> want;
        const auto at = [&](int i) { return plain(in[i].x(), in[i].y()); };
        int i = 0;
        if (in.Size() > 1) {
            do {
                want.push_back(in[i]);
                while (i + 2 < in.Size() && pointd::IsSameDirection(at(i), at(i + 1), at(i + 2)))
                    ++i;
                ++i;
            } while (i < in.Size() - 1);
        }
        if (in.Size() > 0)
            want.push_back(in[in.Size() - 1]);
        array<QPoint> out;
        pointd::ThinnerCopy(out, in);
        ASSERT_EQ(want, Vector(out)) << "walk " << walk;
    }
}

}  // namespace
}  // namespace zel::shape::test::measure_point_test
