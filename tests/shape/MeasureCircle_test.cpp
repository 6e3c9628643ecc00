// The circle and the arc: their results from two or three points, the collinear and invalid
// cases, the area row of an open arc, the hit test and the stored settings.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape/archive/Archive.h"
#include "shape/measure/Arc.h"
#include "shape/measure/Circle.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test::measure_circle_test {
namespace {

using measure::Arc;
using measure::Circle;
using plain = tools::graphic::pointd;
constexpr double kPi = std::numbers::pi;

class MeasureCircle : public MeasureUnitWorld {};

struct CircleCase {
    const char* name;
    // 2 takes the centre and a point on the rim, 3 takes three points on the rim. The mode is also
    // the number of points the case has to give.
    int mode;
    std::vector<plain> points;
    // In the order in which the circle keeps its results, since they are compared by index.
    std::vector<double> values;  // circumference, radius, diameter, area
};

class MeasureCircleResults : public MeasureUnitWorld, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(MeasureCircleResults, ComeFromTheCircleThroughThePoints)
{
    const CircleCase& c = GetParam();
    // The circle reads the mode when it is constructed, so the setting has to come first.
    mSetting.CircleMode() = c.mode;
    auto* circle = new Circle(At(static_cast<float>(c.points[0].x), static_cast<float>(c.points[0].y)));
    mPlane->Add(circle);
    ASSERT_EQ(circle->PlotMax(), c.mode);
    for (int i = 0; i < static_cast<int>(c.points.size()); ++i)
        circle->Plot(i, At(static_cast<float>(c.points[i].x), static_cast<float>(c.points[i].y)));
    circle->EndCreate();
    const std::vector<double> values = Values(circle);
    // The sizes are asserted before the loop, which indexes both vectors.
    ASSERT_EQ(values.size(), c.values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // The degenerate cases could divide by zero, so NaN gets a check that names it.
        EXPECT_FALSE(std::isnan(values[i])) << i;
        EXPECT_NEAR(values[i], c.values[i], 1e-9) << i;
    }
}

// Radius 10 gives 2 * pi * 10 = 20 pi for the circumference and pi * 10 * 10 = 100 pi for the
// area, whichever mode made the circle. Two equal points and a third always lie on one line, so
// they follow the collinear rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCircleResults,
    ::testing::Values(
        CircleCase{"CentreAndPoint", 2, {{0, 0}, {10, 0}}, {20 * kPi, 10, 20, 100 * kPi}},
        CircleCase{"ThreePointsOnIt", 3, {{10, 0}, {0, 10}, {-10, 0}}, {20 * kPi, 10, 20, 100 * kPi}},
        // No circle through three points on one line: its centre is the middle point, its
        // radius 0.
        CircleCase{"Collinear", 3, {{0, 0}, {5, 0}, {10, 0}}, {0, 0, 0, 0}},
        CircleCase{"TwoPointsOnOne", 3, {{4, 4}, {4, 4}, {10, 0}}, {0, 0, 0, 0}},
        CircleCase{"CentreOnThePoint", 2, {{3, 3}, {3, 3}}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasureCircle, ShowsTheResultsRoundedInTheList)
{
    mSetting.CircleMode() = 2;
    auto* circle = Plotted<Circle>({{0, 0}, {10, 0}});
    // The list shows two decimals: 20 pi = 62.832 becomes 62.83, and 100 pi = 314.159 becomes
    // 314.16.
    const struct {
        measure::MeasureItem::eType type;
        const wchar_t* shown;
    } cases[] = {{measure::MeasureItem::eCircumference, L"62.83"},
                 {measure::MeasureItem::eRadius, L"10.00"},
                 {measure::MeasureItem::eDiameter, L"20.00"},
                 {measure::MeasureItem::eArea, L"314.16"}};
    for (const auto& c : cases)
        EXPECT_EQ(circle->Result(c.type)->CaptionValue().ToStdWString(), c.shown);
    EXPECT_EQ(circle->Name().ToStdWString(), L"BC1");
}

TEST_F(MeasureCircle, ACollinearCircleIsCentredOnItsMiddlePoint)
{
    mSetting.CircleMode() = 3;
    auto* circle = Plotted<Circle>({{0, 0}, {5, 0}, {10, 0}});
    // The first drawn point is the centre. It has to be a usable position even when there is no
    // circle, and the marker has to agree with it.
    EXPECT_EQ(circle->DrawPoint()[0], plain(5, 0));
    EXPECT_EQ(circle->CenterDot().mCenter, plain(5, 0));
}

TEST_F(MeasureCircle, UntilItIsCompleteTheResultsAreZero)
{
    mSetting.CircleMode() = 3;
    // Two of the three points are plotted and the creation is left open.
    auto* circle = Plotted<Circle>({{10, 0}, {0, 10}}, false);
    EXPECT_TRUE(circle->IsConstruction());
    // All four results exist from the start and hold 0, so a reader need not ask whether the
    // circle is complete.
    EXPECT_EQ(Values(circle), (std::vector<double>{0, 0, 0, 0}));
    // The centre rests at the origin and does not follow a plotted point before the circle is
    // known.
    EXPECT_EQ(circle->DrawPoint()[0], plain(0, 0));
}

// A stored mode that is neither 2 nor 3 would end the creation at once or never.
TEST_F(MeasureCircle, AModeOutsideTwoAndThreeIsReadAsThree)
{
    for (int stored : {0, -1, 7})
    {
        mSetting.CircleMode() = stored;
        // Only the number of points is read, so the circle need not be put on a plane.
        Circle circle(At(0, 0));
        EXPECT_EQ(circle.PlotMax(), 3) << stored;
    }
    // A pasted text whose mode field was changed to 4.
    mSetting.CircleMode() = 2;
    Circle two(At(0, 0));
    archive::Archive archive;
    two.Save(archive);
    std::wstring text = archive.Text().ToStdWString();
    // The mode is the last field, with a tab before and after it. The edit below goes by position,
    // so the test stops here if the text ends in any other way.
    ASSERT_EQ(text.substr(text.size() - 3), L"\t2\t");
    // The digit stands just before the closing tab, at size - 2.
    text.replace(text.size() - 2, 1, L"4");
    archive.Text(tools::string(text.c_str()));
    uint32_t type = 0;
    // The type code comes first in the archive and has to be read off before Load, which starts at
    // the fields behind it.
    archive.Read(type);
    two.Load(archive);
    // The circle had mode 2 before, so a 3 shows that Load replaced the mode and did not merely
    // keep the old one.
    EXPECT_EQ(two.Mode(), 3);
}

TEST_F(MeasureCircle, IsHitOnItsRimAndOnItsCentreMarker)
{
    mSetting.CircleMode() = 2;
    mSetting.CircleDrawCenter() = false;
    // The centre is (50, 50) and the radius 20, so the rim crosses x = 50 at y = 70. The hit at y
    // = 72 is 2 pixels outside it and within the tolerance.
    auto* circle = Plotted<Circle>({{50, 50}, {70, 50}});
    EXPECT_EQ(circle->HitTest(plain(50, 72)), circle);
    EXPECT_EQ(circle->HitTest(plain(50, 50)), nullptr);
    // 10 pixels from both the rim and the centre: the inside of the circle is not a hit.
    EXPECT_EQ(circle->HitTest(plain(50, 60)), nullptr);
    // The marker can be hit as soon as the flag is set, without a Recalc.
    circle->DrawCenter() = true;
    EXPECT_EQ(circle->HitTest(plain(50, 50)), circle);
}

// The half circle from (10, 0) through (0, 10) to (-10, 0): length 10 pi, closed by its chord
// of 20; the half disc between arc and chord.
TEST_F(MeasureCircle, AnArcMeasuresItsLengthRadiusAndAreaOnlyWhenClosed)
{
    mSetting.ArcClose() = false;
    auto* open = Plotted<Arc>({{10, 0}, {0, 10}, {-10, 0}});
    EXPECT_EQ(open->Name().ToStdWString(), L"BA1");
    // The area row stays among the results of an open arc and is only disabled, so there are three
    // results here but two rows in the list below.
    ASSERT_EQ(open->Results().Size(), 3);
    EXPECT_NEAR(open->Result(measure::MeasureItem::eCircumference)->RawValue(), 10 * kPi, 1e-9);
    EXPECT_NEAR(open->Result(measure::MeasureItem::eRadius)->RawValue(), 10, 1e-9);
    EXPECT_FALSE(open->Result(measure::MeasureItem::eArea)->IsEnable());
    // Not listed and not in the statistics.
    EXPECT_EQ(Manager().MeasureList().Size(), 2);
    EXPECT_EQ(Manager().Statistics().Row(measure::StatisticsList::eArea).mCount, 0);

    open->Close() = true;
    // The flag alone changes no result. Recalc renews the values and enables the area, and the
    // manager's Update then brings the list up to date.
    open->Recalc();
    Manager().Update(mPlane.get(), true);
    // A closed arc counts its chord in the length: 10 pi + 20. The area is half the disc, pi * 10
    // * 10 / 2 = 50 pi.
    EXPECT_NEAR(open->Result(measure::MeasureItem::eCircumference)->RawValue(), 10 * kPi + 20, 1e-9);
    EXPECT_NEAR(open->Result(measure::MeasureItem::eArea)->RawValue(), 50 * kPi, 1e-9);
    EXPECT_TRUE(open->Result(measure::MeasureItem::eArea)->IsEnable());
    EXPECT_EQ(Manager().MeasureList().Size(), 3);
}

TEST_F(MeasureCircle, AnInvalidArcGivesZeroAndSitsOnItsFirstPoint)
{
    // Three different points on a diagonal, so no circle passes through them.
    auto* arc = Plotted<Arc>({{0, 0}, {50, 50}, {100, 100}});
    for (double v : Values(arc)) {
        EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(v, 0.0);
    }
    // All three drawn points fall together on the first one, which leaves nothing to hit at the
    // plotted middle point.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(arc->DrawPoint()[i], plain(0, 0));
    EXPECT_EQ(arc->HitTest(plain(50, 50)), nullptr);
}

TEST_F(MeasureCircle, AnArcIsHitOnItsArcAndChordButNotOnTheRestOfTheCircle)
{
    mSetting.ArcClose() = true;
    // The chord passes through the centre of this half circle. With the marker off, a hit at (50,
    // 50) can come only from the chord.
    mSetting.ArcDrawCenter() = false;
    // Radius 10 about (50, 50): the arc is the half with the larger y, and its chord runs from x
    // 40 to 60 at y = 50.
    auto* arc = Plotted<Arc>({{60, 50}, {50, 60}, {40, 50}});
    EXPECT_EQ(arc->HitTest(plain(50, 60)), arc);
    EXPECT_EQ(arc->HitTest(plain(50, 50)), arc);  // on the chord
    EXPECT_EQ(arc->HitTest(plain(50, 40)), nullptr);  // the other half of the circle
    // The hit test follows the flag at once, with no Recalc between.
    arc->Close() = false;
    EXPECT_EQ(arc->HitTest(plain(50, 50)), nullptr);
}

TEST_F(MeasureCircle, AnArcStoresItsCloseFlag)
{
    mSetting.ArcClose() = false;
    Arc source(At(0, 0));
    archive::Archive archive;
    const uint32_t type = SavedType(source, archive);
    EXPECT_EQ(type, static_cast<uint32_t>(IShape::eMeasureArc));
    // The opposite setting gives the copy a true to start with, so the false below has to come
    // from the archive.
    mSetting.ArcClose() = true;
    Arc copy(At(0, 0));
    copy.Load(archive);
    EXPECT_FALSE(copy.Close());
    EXPECT_EQ(copy.PlotMax(), 3);
}

}  // namespace
}  // namespace zel::shape::test::measure_circle_test
