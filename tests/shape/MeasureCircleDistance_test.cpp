// The distance between two circles of three points each: centre to centre and the gap,
// concentric and collinear circles, the state before all six points are plotted.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape/archive/Archive.h"
#include "shape/measure/CircleDistance.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using measure::CircleDistance;
using plain = tools::graphic::pointd;

// Three points on the circle of radius r about (x, y).
std::vector<plain> On(double x, double y, double r)
{
    // The points stand at 0, 90 and 180 degrees, so the first and third are the ends of a
    // diameter. On(20, 0, 5) gives (25, 0), (20, 5) and (15, 0). With a radius above 0 they are
    // never on one line, so the circle through them is unique.
    return {{x + r, y}, {x, y + r}, {x - r, y}};
}

struct DistanceCase {
    const char* name;
    std::vector<plain> first;
    std::vector<plain> second;
    // Zero has two meanings here: the centres coincide, or one circle has no radius and there is
    // no result.
    double centres;
    // The distance between the rims, given without a sign: 20 - 5 - 5 = 10 for circles apart, and
    // 8 - 5 - 5 = -2 is expected as 2 for overlapping ones.
    double gap;
};

class MeasureCircleDistanceCases : public MeasureUnitWorld, public ::testing::WithParamInterface<DistanceCase> {
protected:
    // The setting is written before the shape is constructed, because the shape takes its own flag
    // from it. Changing the setting later does not replace setting the flag on the shape.
    CircleDistance* Make(bool centreToCentre)
    {
        mSetting.CircleDistanceCtoC() = centreToCentre;
        const DistanceCase& c = GetParam();
        auto* shape = new CircleDistance(At(static_cast<float>(c.first[0].x), static_cast<float>(c.first[0].y)));
        mPlane->Add(shape);
        int i = 0;
        // The index runs on across both lists: 0 to 2 belong to the first circle, 3 to 5 to the
        // second. Starting again at 0 would plot the first circle twice.
        for (const auto* points : {&c.first, &c.second})
            for (const plain& p : *points)
                shape->Plot(i++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        shape->EndCreate();
        return shape;
    }
};

TEST_P(MeasureCircleDistanceCases, MeasuresCentreToCentreOrTheGap)
{
    const DistanceCase& c = GetParam();
    // Two shapes are made from the same points, one for either option, so neither value depends on
    // a switch made after creation.
    const double centres = Make(true)->Result(measure::MeasureItem::eLength)->RawValue();
    const double gap = Make(false)->Result(measure::MeasureItem::eLength)->RawValue();
    // Concentric circles have no direction from one centre to the other, and collinear points have
    // no centre. Both could end in a division by zero, so NaN is ruled out by a check of its own.
    EXPECT_FALSE(std::isnan(centres));
    EXPECT_FALSE(std::isnan(gap));
    EXPECT_NEAR(centres, c.centres, 1e-9);
    EXPECT_NEAR(gap, c.gap, 1e-9);
}

// For a circle inside the other the gap is the larger radius less the centre distance and the
// smaller radius: 10 - 3 - 2 = 5. One collinear circle is enough to make both values 0, although
// the second circle is valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCircleDistanceCases,
    ::testing::Values(DistanceCase{"Apart", On(0, 0, 5), On(20, 0, 5), 20, 10},
                      DistanceCase{"Overlapping", On(0, 0, 5), On(8, 0, 5), 8, 2},
                      // One inside the other: the width of the ring between the rims.
                      DistanceCase{"Concentric", On(30, 30, 5), On(30, 30, 8), 0, 3},
                      DistanceCase{"Inside", On(30, 30, 10), On(33, 30, 2), 3, 5},
                      // A circle of three points on one line has no radius: no result.
                      DistanceCase{"Collinear", {{0, 0}, {5, 0}, {10, 0}}, On(20, 0, 5), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class MeasureCircleDistance : public MeasureUnitWorld {};

TEST_F(MeasureCircleDistance, IsZeroUntilBothCirclesArePlotted)
{
    std::vector<plain> points = On(0, 0, 5);
    for (const plain& p : On(20, 0, 5))
        points.push_back(p);
    auto* shape = new CircleDistance(At(5, 0));
    mPlane->Add(shape);
    // The first circle becomes valid with its third point, at i = 2, but the result stays exactly
    // 0 until the second circle has its third point too.
    for (int i = 0; i < 5; ++i) {
        shape->Plot(i, At(static_cast<float>(points[i].x), static_cast<float>(points[i].y)));
        EXPECT_EQ(shape->Result(measure::MeasureItem::eLength)->RawValue(), 0.0) << i;
        EXPECT_EQ(shape->CircleOf(0).IsValid(), i >= 2) << i;
        EXPECT_FALSE(shape->CircleOf(1).IsValid()) << i;
    }
    // The sixth point completes the second circle. EndCreate is not called, so Plot alone has to
    // bring the result up to date.
    shape->Plot(5, At(static_cast<float>(points[5].x), static_cast<float>(points[5].y)));
    EXPECT_NEAR(shape->Result(measure::MeasureItem::eLength)->RawValue(), 20.0, 1e-9);
    EXPECT_EQ(shape->CenterDot(1).mCenter, plain(20, 0));
    EXPECT_EQ(shape->Name().ToStdWString(), L"CC1");
}

TEST_F(MeasureCircleDistance, TheOptionChoosesTheSegmentThatIsDrawnAndHit)
{
    mSetting.CircleDistanceCtoC() = true;
    // With the centre markers off, a hit on a centre can come only from the segment.
    mSetting.CircleDistanceDrawCenter() = false;
    // The circles have radius 20 and centres 100 apart. Centre to centre the segment runs from x
    // 40 to 140, and between the rims from 60 to 120.
    std::vector<plain> points = On(40, 40, 20);
    for (const plain& p : On(140, 40, 20))
        points.push_back(p);
    auto* shape = new CircleDistance(At(60, 40));
    mPlane->Add(shape);
    for (int i = 0; i < 6; ++i)
        shape->Plot(i, At(static_cast<float>(points[i].x), static_cast<float>(points[i].y)));
    shape->EndCreate();
    EXPECT_EQ(shape->Segment().first, plain(40, 40));
    // One pixel beside the segment still counts as a hit.
    EXPECT_EQ(shape->HitTest(plain(90, 41)), shape);
    EXPECT_EQ(shape->HitTest(plain(40, 40)), shape);  // the segment starts there

    // The flag is changed on the finished shape, and Recalc then moves the segment and renews the
    // result.
    shape->CenterToCenter() = false;
    shape->Recalc();
    EXPECT_EQ(shape->Segment().first, plain(60, 40));
    EXPECT_EQ(shape->Segment().second, plain(120, 40));
    EXPECT_NEAR(shape->Result(measure::MeasureItem::eLength)->RawValue(), 60.0, 1e-9);
    EXPECT_EQ(shape->HitTest(plain(90, 41)), shape);
    // The centre lies 20 pixels from the shortened segment and from the rim, so nothing is hit
    // there any more. The next point is 10 pixels off the segment, which is beyond the hit
    // tolerance.
    EXPECT_EQ(shape->HitTest(plain(40, 40)), nullptr);
    EXPECT_EQ(shape->HitTest(plain(90, 30)), nullptr);
}

TEST_F(MeasureCircleDistance, StoresItsFlagsAndMarkers)
{
    mSetting.CircleDistanceCtoC() = false;
    mSetting.CircleDistanceDrawCenter() = false;
    CircleDistance source(At(0, 0));
    archive::Archive archive;
    // SavedType takes the type code off the archive, so that Load below starts at the fields
    // behind it.
    const uint32_t type = SavedType(source, archive);
    EXPECT_EQ(type, static_cast<uint32_t>(IShape::eMeasureCircleDistance));
    // Both settings are turned round before the copy is made. The copy starts with true, so a
    // false after Load can only have come from the archive.
    mSetting.CircleDistanceCtoC() = true;
    mSetting.CircleDistanceDrawCenter() = true;
    CircleDistance copy(At(0, 0));
    copy.Load(archive);
    EXPECT_FALSE(copy.CenterToCenter());
    EXPECT_FALSE(copy.DrawCenter());
    EXPECT_EQ(copy.CenterDot(1).mStyle, 2);
    EXPECT_EQ(copy.CenterDot(1).mHalfSize, 8);
}

}  // namespace
}  // namespace zel::shape::test
