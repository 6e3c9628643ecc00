// A length drawn by the mouse through the real controller onto the real measure plane: its
// calibrated result, its label, its number per type, its rows in both lists.

#include "shape/measure/Label.h"
#include "shape/measure/Line.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/StatisticsList.h"
#include "tests/shape/WiringWorld.h"

namespace zel::shape::test {
namespace {

using measure::StatisticsList;
using Wiring = WiringWorld;

// Each accessor casts PlaneAt(i) to the plane class it expects, so a null here means that the slot
// is empty or holds another kind of plane. Slots 0 and 2 hold overlays, 1 the measure plane, 3 the
// comment plane.
TEST_F(Wiring, TheControllerMakesTheLibrarysPlanes)
{
    ASSERT_NE(MeasurePlane(), nullptr);
    ASSERT_NE(CommentPlane(), nullptr);
    ASSERT_NE(Overlays(0), nullptr);
    ASSERT_NE(Overlays(2), nullptr);
    EXPECT_EQ(C().MeasurePlane(), MeasurePlane());
    EXPECT_EQ(C().SystemShape(IShape::eSystemGrid), Back()->List()[0]);
    EXPECT_NE(C().SystemShape(IShape::eSystemLine), nullptr);
}

// 2 um per pixel at zoom 2: 100 view pixels are 50 image pixels, 100 um.
TEST_F(Wiring, ALengthDrawnByTheMouseGetsItsResultLabelNumberAndRows)
{
    // DrawLine returns null unless exactly one shape was added to the plane, and the cast of null
    // stays null, so the next assertion covers a failed drawing as well as a wrong class.
    auto* line = dynamic_cast<measure::Line*>(DrawLine(IShape::eMeasureLine, 10, 20, 110, 20));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(C().IsConstruction());
    ASSERT_EQ(line->Results().Size(), 1);
    const measure::MeasureItem* length = line->Result(measure::MeasureItem::eLength);
    EXPECT_DOUBLE_EQ(length->Pixel(), 50.0);
    EXPECT_DOUBLE_EQ(length->RawValue(), 100.0);
    EXPECT_EQ(line->Name().ToStdWString(), L"L1");

    EXPECT_EQ(line->ResultLabel().Title().ToStdWString(), L"L1");
    EXPECT_EQ(line->ResultLabel().Items().Size(), 1);

    const auto rows = C().MeasureList();
    ASSERT_EQ(rows.Size(), 1);
    // Compared by address: the row is the line's own item, not a copy of it.
    EXPECT_EQ(rows[0], length);
    // The statistics list has a fixed number of rows, however few lengths were measured.
    EXPECT_EQ(C().StatisticsList().Size(), StatisticsList::kRows);
    const auto& statistics = MeasurePlane()->MeasureManager().Statistics().Row(StatisticsList::eLength);
    EXPECT_EQ(statistics.mCount, 1);
    EXPECT_DOUBLE_EQ(statistics.mMean, 100.0);
    // Both list windows of the view's document were told.
    ASSERT_FALSE(mMeasureList.mDocuments.empty());
    EXPECT_EQ(mMeasureList.mDocuments.back(), mView.mDocument);
    ASSERT_FALSE(mStatisticsList.mDocuments.empty());
    EXPECT_EQ(mStatisticsList.mDocuments.back(), mView.mDocument);
}

// The three lines measure 100, 40 and 200 um; the middle one goes. Names follow the order in the
// plane, so the third line drawn takes over L2.
TEST_F(Wiring, DeletingALengthRenumbersTheOthersAndTheirRows)
{
    ASSERT_NE(DrawLine(IShape::eMeasureLine, 10, 20, 110, 20), nullptr);
    base::Shape* second = DrawLine(IShape::eMeasureLine, 10, 60, 50, 60);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(DrawLine(IShape::eMeasureLine, 10, 100, 210, 100), nullptr);
    ASSERT_EQ(MeasureNames(), (std::vector<std::wstring>{L"L1", L"L2", L"L3"}));

    // DrawLine leaves the selection empty, so Remove, which is given no shape, takes just the one
    // chosen here.
    tools::container::array<IShape*> chosen;
    chosen.Add(second);
    C().SelectMeasureShape(chosen);
    C().Remove();
    EXPECT_EQ(MeasureNames(), (std::vector<std::wstring>{L"L1", L"L2"}));
    EXPECT_EQ(C().MeasureList().Size(), 2);
    // 100 um and 200 um remain.
    const auto& statistics = MeasurePlane()->MeasureManager().Statistics().Row(StatisticsList::eLength);
    EXPECT_EQ(statistics.mCount, 2);
    // (100 + 200) / 2; with the deleted 40 um still counted the mean would be about 113.
    EXPECT_DOUBLE_EQ(statistics.mMean, 150.0);

    // The new line takes the freed number 3, where a counter that only grew would give L4.
    ASSERT_NE(DrawLine(IShape::eMeasureLine, 10, 140, 30, 140), nullptr);
    EXPECT_EQ(MeasureNames(), (std::vector<std::wstring>{L"L1", L"L2", L"L3"}));
    EXPECT_EQ(C().MeasureList().Size(), 3);
}

TEST_F(Wiring, ReshapingALengthByItsGripUpdatesItsResultAndStatistics)
{
    auto* line = dynamic_cast<measure::Line*>(DrawLine(IShape::eMeasureLine, 10, 20, 110, 20));
    ASSERT_NE(line, nullptr);
    // The line has to be selected again after DrawLine; it is hit at its middle, clear of both
    // ends, so that the drag below starts from the end at (110, 20).
    Click(60, 20);
    ASSERT_EQ(Selected().size(), 1u);
    Down(110, 20);
    MoveTo(160, 20);
    MoveTo(210, 20);
    Up(210, 20);
    // The end moved from x = 110 to 210: 200 view pixels are 100 image pixels, 200 um.
    EXPECT_DOUBLE_EQ(line->Result(measure::MeasureItem::eLength)->RawValue(), 200.0);
    const auto& statistics = MeasurePlane()->MeasureManager().Statistics().Row(StatisticsList::eLength);
    // Still one value: the drag replaced the old length of 100 um instead of adding a second.
    EXPECT_EQ(statistics.mCount, 1);
    EXPECT_DOUBLE_EQ(statistics.mMean, 200.0);
    EXPECT_EQ(MeasureNames(), (std::vector<std::wstring>{L"L1"}));
    EXPECT_EQ(C().MeasureList().Size(), 1);
}

TEST_F(Wiring, ASelectionChangeReachesTheMeasureListOfTheViewsDocument)
{
    base::Shape* line = DrawLine(IShape::eMeasureLine, 10, 20, 110, 20);
    ASSERT_NE(line, nullptr);
    // Drawing may have sent notices of its own; clearing them makes sure that the one found below
    // comes from the click.
    mMeasureList.mSelected.clear();
    Click(500, 500);  // nothing there: the selection empties
    EXPECT_TRUE(Selected().empty());
    ASSERT_FALSE(mMeasureList.mSelected.empty());
    EXPECT_EQ(mMeasureList.mSelected.back(), mView.mDocument);

    mMeasureList.mSelected.clear();
    C().SelectAllMeasureShape();
    EXPECT_FALSE(Selected().empty());
    ASSERT_FALSE(mMeasureList.mSelected.empty());
    EXPECT_EQ(mMeasureList.mSelected.back(), mView.mDocument);
}

}  // namespace
}  // namespace zel::shape::test
