// The measurement base, its manager and plane, driven as the shape controller drives them:
// numbering, the measure and statistics lists, removal, ordering and recalibration.

#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "shape/measure/Adapter.h"
#include "shape/measure/Label.h"
#include "shape/measure/Line.h"
#include "shape/measure/Manager.h"
#include "shape/measure/MeasureItem.h"
#include "shape/measure/Plane.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::MeasureItem;
using measure::StatisticsList;
using plain = tools::graphic::pointd;

// A measurement of any type with result items of given kinds, each worth its pixel value
// (image pixels) calibrated; one plotted point.
class StubMeasure : public measure::Shape {
public:
    struct Planned {
        MeasureItem::eType type;
        StatisticsList::eType statistics;
        double pixel;
    };

    StubMeasure(IShape::eType type, std::vector<Planned> results) : Shape(type, new StubProperty), mValues(results)
    {
        for (const Planned& r : results)
            mResults.Add(new MeasureItem(this, r.type, r.statistics));
    }
    void Render(IPainter*) override {}
    void _UpdatePoint() override {}
    base::Shape* HitTest(const plain&) override { return nullptr; }
    int PlotMax() const override { return 1; }
    void _Calculate(double, const ICalibration* calibration) override
    {
        for (int i = 0; i < mResults.Size() && calibration; ++i)
            mResults[i]->Set(mValues[i].pixel, measure::PixelCalibration::Of(*calibration));
        if (measure::Manager* manager = MeasureManager())
            manager->UpdateResult(this);
    }

    std::vector<Planned> mValues;
};

std::vector<std::wstring> Names(const measure::Plane& plane)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < plane.List().Size(); ++i)
        names.push_back(static_cast<measure::Shape*>(plane.List()[i])->Name().ToStdWString());
    return names;
}

class MeasureManager : public MeasureWorld {
protected:
    StubMeasure* AddStub(IShape::eType type, std::vector<StubMeasure::Planned> results)
    {
        auto* shape = new StubMeasure(type, std::move(results));
        mPlane->Add(shape);
        shape->Recalc();
        shape->EndCreate();
        Manager().Update(mPlane.get(), true);
        return shape;
    }
};

// Resolution 2 um per pixel at zoom 2: 100 view pixels are 50 image pixels, 100 um.
TEST_F(MeasureManager, ALengthDrawnPointByPointGetsItsResultNumberAndRows)
{
    measure::Line* line = DrawLine(10.0f, 20.0f, 110.0f, 20.0f);
    MeasureItem* length = line->Result(measure::MeasureItem::eLength);
    EXPECT_DOUBLE_EQ(50.0, length->Pixel());
    EXPECT_DOUBLE_EQ(100.0, length->RawValue());
    EXPECT_EQ(L"L1", line->Name().ToStdWString());
    EXPECT_EQ(L"100.00", length->CaptionValue().ToStdWString());
    EXPECT_EQ(L"L1", length->Text(MeasureItem::eColumnShape).ToStdWString());

    const auto rows = Manager().MeasureList();
    ASSERT_EQ(1, rows.Size());
    EXPECT_EQ(length, rows[0]);
    const auto& statistics = Manager().Statistics().Row(StatisticsList::eLength);
    EXPECT_EQ(1, statistics.mCount);
    EXPECT_DOUBLE_EQ(100.0, statistics.mMean);
    // Both lists of the view's document were asked to update.
    ASSERT_FALSE(mMeasureList.mDocuments.empty());
    EXPECT_EQ(mView.mDocument, mMeasureList.mDocuments.back());
    ASSERT_FALSE(mStatisticsList.mDocuments.empty());
    EXPECT_EQ(mView.mDocument, mStatisticsList.mDocuments.back());
    // The label shows the name as title and the one result.
    EXPECT_EQ(L"L1", line->ResultLabel().Title().ToStdWString());
    EXPECT_EQ(1, line->ResultLabel().Items().Size());
}

TEST_F(MeasureManager, TheRealSizeRatioMultipliesTheLength)
{
    const auto image = QuarterShownImage();
    mCalibration.ImageFile(image.get());
    measure::Line* line = DrawLine(0.0f, 0.0f, 100.0f, 0.0f);
    EXPECT_DOUBLE_EQ(50.0, line->Result(measure::MeasureItem::eLength)->Pixel());
    EXPECT_DOUBLE_EQ(400.0, line->Result(measure::MeasureItem::eLength)->RawValue());
}

TEST_F(MeasureManager, ZoomZeroAndCoincidentPointsGiveLengthZero)
{
    mView.mPresenter.mZoom = 0.0;
    measure::Line* atZero = DrawLine(0.0f, 0.0f, 100.0f, 0.0f);
    EXPECT_EQ(0.0, atZero->Result(measure::MeasureItem::eLength)->Pixel());
    EXPECT_EQ(0.0, atZero->Result(measure::MeasureItem::eLength)->RawValue());

    mView.mPresenter.mZoom = 2.0;
    measure::Line* point = DrawLine(30.0f, 30.0f, 30.0f, 30.0f);
    EXPECT_EQ(0.0, point->Result(measure::MeasureItem::eLength)->RawValue());
    // Drawn and hit as a point.
    EXPECT_EQ(point, point->HitTest(plain(32.0, 31.0)));
    EXPECT_EQ(nullptr, point->HitTest(plain(40.0, 30.0)));
}

TEST_F(MeasureManager, PlottingBeyondThePlotMaximumAddsNoPointAndAnIndexPresentMovesIt)
{
    auto* line = new measure::Line(At(0.0f, 0.0f));
    mPlane->Add(line);
    line->Plot(1, At(10.0f, 0.0f));
    line->Plot(2, At(50.0f, 50.0f));
    line->Plot(7, At(60.0f, 60.0f));
    ASSERT_EQ(2, line->Points().Size());
    line->Plot(0, At(0.0f, 30.0f));
    EXPECT_EQ(plain(0.0, 30.0), plain(line->Points()[0].x, line->Points()[0].y));
    EXPECT_TRUE(line->IsConstruction());
    // Creation is not counted until it ends.
    EXPECT_EQ(0, Manager().Statistics().Row(StatisticsList::eLength).mCount);
    line->EndCreate();
    Manager().Update(mPlane.get(), true);
    EXPECT_FALSE(line->IsConstruction());
    EXPECT_EQ(1, Manager().Statistics().Row(StatisticsList::eLength).mCount);
}

TEST_F(MeasureManager, CancellingTheLastPlotTakesItsPointBack)
{
    auto* line = new measure::Line(At(0.0f, 0.0f));
    mPlane->Add(line);
    line->Plot(1, At(40.0f, 0.0f));
    line->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    EXPECT_EQ(1, line->Points().Size());
    line->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    line->CancelPlot(ability::Parameter{&mCalibration, 2.0, plain()});
    EXPECT_EQ(0, line->Points().Size());
}

// Every caller of Update renumbers, so a deletion closes the gap at once.
TEST_F(MeasureManager, DeletingTheMiddleLineRenumbersTheRestAndTheNextFollows)
{
    DrawLine(0, 0, 10, 0);
    measure::Line* second = DrawLine(0, 10, 10, 10);
    DrawLine(0, 20, 10, 20);
    const auto shown = Manager().MeasureList();  // the list window's handle
    ASSERT_EQ(3, shown.Size());

    second->Destroy();
    // The removed item left the shared rows at once, before any update: a repaint reads only
    // live items.
    ASSERT_EQ(2, shown.Size());
    for (int i = 0; i < shown.Size(); ++i) {
        tools::container::array<const wchar_t*> columns;
        shown[i]->ToString(columns);
        EXPECT_EQ(4, columns.Size());
    }
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ((std::vector<std::wstring>{L"L1", L"L2"}), Names(*mPlane));
    DrawLine(0, 30, 10, 30);
    EXPECT_EQ((std::vector<std::wstring>{L"L1", L"L2", L"L3"}), Names(*mPlane));
    EXPECT_EQ(3, Manager().Adapters().Size());
}

// Room made ahead for a group's rows changes no row: the lists keep theirs, the list window's
// handle still reads them, and the shapes added into the room are listed after them.
TEST_F(MeasureManager, RoomMadeAheadKeepsTheRowsAndTakesTheNextOnes)
{
    DrawLine(0, 0, 10, 0);
    DrawLine(0, 10, 10, 10);
    const auto shown = Manager().MeasureList();  // the list window's handle
    ASSERT_EQ(2, shown.Size());
    const IOutputItem* first = shown[0];
    Manager().Reserve(10000);
    EXPECT_EQ(2, Manager().Adapters().Size());
    ASSERT_EQ(2, shown.Size());
    EXPECT_EQ(first, shown[0]);
    DrawLine(0, 20, 10, 20);
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ(3, shown.Size());
    EXPECT_EQ(3, Manager().Adapters().Size());
    EXPECT_EQ((std::vector<std::wstring>{L"L1", L"L2", L"L3"}), Names(*mPlane));
}

TEST_F(MeasureManager, EachTypeIsNumberedOnItsOwn)
{
    DrawLine(0, 0, 10, 0);
    DrawLine(0, 10, 10, 10);
    StubMeasure* circle = AddStub(IShape::eMeasureCircle, {{MeasureItem::eCircumference, StatisticsList::eLength, 3}});
    EXPECT_EQ(L"BC1", circle->Name().ToStdWString());
}

TEST_F(MeasureManager, AMeasurementWithoutResultsGetsNoRowsAndNoNumber)
{
    StubMeasure* empty = AddStub(IShape::eMeasureAngle, {});
    EXPECT_EQ(0, empty->Number());
    EXPECT_EQ(0, Manager().Adapters().Size());
}

// A shape whose rows are not together (a group adds its children's rows later) loses all of
// them, and no other shape's.
TEST_F(MeasureManager, RemovingAShapeTakesEveryOneOfItsRows)
{
    StubMeasure* a = AddStub(IShape::eMeasureCircle, {{MeasureItem::eCircumference, StatisticsList::eLength, 3}});
    StubMeasure* b = AddStub(IShape::eMeasureCircle, {{MeasureItem::eCircumference, StatisticsList::eLength, 4}});
    Manager().Add(a);
    ASSERT_EQ(3, Manager().Adapters().Size());
    Manager().RemoveShape(a);
    ASSERT_EQ(1, Manager().Adapters().Size());
    EXPECT_EQ(b, Manager().Adapters()[0]->mShape);
    const auto rows = Manager().MeasureList();
    ASSERT_EQ(1, rows.Size());
    EXPECT_EQ(b->Result(measure::MeasureItem::eCircumference), rows[0]);
}

TEST_F(MeasureManager, TheOrderSettingSortsByTypeNumberAndStatisticsKeepingEqualKeysInOrder)
{
    mSetting.Order() = 1;
    std::vector<StubMeasure::Planned> distances;
    for (int i = 0; i < 40; ++i)
        distances.push_back({static_cast<MeasureItem::eType>(MeasureItem::eHorizontal + i % 3), StatisticsList::eLength,
                             static_cast<double>(i)});
    StubMeasure* xy = AddStub(IShape::eMeasureXYLine, distances);
    StubMeasure* circle = AddStub(IShape::eMeasureCircle, {{MeasureItem::eDiameter, StatisticsList::eDiameter, 1},
                                                           {MeasureItem::eArea, StatisticsList::eArea, 1},
                                                           {MeasureItem::eCircumference, StatisticsList::eLength, 1}});
    measure::Line* line = DrawLine(0, 0, 10, 0);
    Manager().Update(mPlane.get(), true);

    const auto rows = Manager().MeasureList();
    ASSERT_EQ(44, rows.Size());
    EXPECT_EQ(line->Result(measure::MeasureItem::eLength), rows[0]);
    EXPECT_EQ(circle->Result(measure::MeasureItem::eCircumference), rows[1]);
    EXPECT_EQ(circle->Result(measure::MeasureItem::eArea), rows[2]);
    EXPECT_EQ(circle->Result(measure::MeasureItem::eDiameter), rows[3]);
    // Forty results of three types: only their own order tells them apart.
    const auto& made = xy->Results();
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(made[i], rows[4 + i]) << i;
}

// Shapes drawn in the list's order: only each shape's own results change places, equal ones
// keeping theirs.
TEST_F(MeasureManager, TheOrderSettingSortsTheResultsOfShapesDrawnInOrder)
{
    mSetting.Order() = 1;
    measure::Line* line = DrawLine(0, 0, 10, 0);
    StubMeasure* circle = AddStub(IShape::eMeasureCircle, {{MeasureItem::eArea, StatisticsList::eArea, 1},
                                                           {MeasureItem::eCircumference, StatisticsList::eLength, 2},
                                                           {MeasureItem::eArea, StatisticsList::eArea, 3},
                                                           {MeasureItem::eDiameter, StatisticsList::eLength, 4}});
    Manager().Update(mPlane.get(), true);

    const auto rows = Manager().MeasureList();
    const auto& made = circle->Results();
    ASSERT_EQ(5, rows.Size());
    EXPECT_EQ(line->Result(measure::MeasureItem::eLength), rows[0]);
    const int expected[] = {1, 3, 0, 2};  // the two lengths, then the two areas, each as made
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(made[expected[i]], rows[1 + i]) << i;
}

TEST_F(MeasureManager, StatisticsOfTwoLengths)
{
    DrawLine(0, 0, 10, 0);
    DrawLine(0, 10, 20, 10);
    const auto& row = Manager().Statistics().Row(StatisticsList::eLength);
    EXPECT_EQ(2, row.mCount);
    EXPECT_DOUBLE_EQ(15.0, row.mMean);
    EXPECT_DOUBLE_EQ(5.0, row.mDeviation);
    EXPECT_EQ(L"10.00", row.mText[measure::StatisticsItem::eRange].ToStdWString());
}

// Image 100 x 50 pixels of 2 um: 20000 um^2; an area of 1250 pixels is 5000 um^2, 25 %.
TEST_F(MeasureManager, TheAreaRatioFollowsACalibrationChangeAtOnce)
{
    AddStub(IShape::eMeasureArea, {{MeasureItem::eArea, StatisticsList::eArea, 1250}});
    auto& ratio = Manager().Statistics().Row(StatisticsList::eAreaRatio);
    EXPECT_DOUBLE_EQ(25.0, ratio.mMean);
    EXPECT_EQ(1, ratio.mCount);

    ICalibration finer;
    Calibrate(finer, 1.0);
    mView.mCalibration = &finer;
    mPlane->ChangeCalibration(2.0, &finer);
    EXPECT_DOUBLE_EQ(1250.0, Manager().Statistics().Row(StatisticsList::eArea).mMean);
    EXPECT_DOUBLE_EQ(25.0, ratio.mMean);

    mSetting.DispFlg(MeasureItem::eAreaRatio) = false;
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ(0, ratio.mCount);
}

// A calibration change keeps the pixels and recalibrates from them; the next Recalc gives
// the same values.
TEST_F(MeasureManager, ACalibrationChangeKeepsThePixelsAndMatchesARecalculation)
{
    const auto image = QuarterShownImage();
    measure::Line* line = DrawLine(0, 0, 100, 0);
    ICalibration quarter;
    Calibrate(quarter, 3.0, IUnit::mm);
    quarter.ImageFile(image.get());
    mView.mCalibration = &quarter;
    mPlane->ChangeCalibration(2.0, &quarter);
    EXPECT_DOUBLE_EQ(50.0, line->Result(measure::MeasureItem::eLength)->Pixel());
    EXPECT_DOUBLE_EQ(600.0, line->Result(measure::MeasureItem::eLength)->RawValue());
    EXPECT_EQ(IUnit::mm, line->Result(measure::MeasureItem::eLength)->Unit());
    line->measure::Shape::Recalc();
    EXPECT_DOUBLE_EQ(600.0, line->Result(measure::MeasureItem::eLength)->RawValue());
}

TEST_F(MeasureManager, RemoveAllEmptiesThePlaneAndTheLists)
{
    DrawLine(0, 0, 10, 0);
    DrawLine(0, 10, 10, 10);
    EXPECT_TRUE(mPlane->RemoveAll());
    EXPECT_EQ(0, mPlane->List().Size());
    EXPECT_EQ(0, Manager().Adapters().Size());
    EXPECT_EQ(0, Manager().MeasureList().Size());
    EXPECT_EQ(0, Manager().Statistics().Row(StatisticsList::eLength).mCount);
    EXPECT_FALSE(mPlane->RemoveAll());
}

TEST_F(MeasureManager, PointsAreTakenRelativeToTheShownImage)
{
    mView.mPresenter.mOrigin = plain(5.0, 7.0);
    mView.mMouse.mCurrent = tools::direct2d::pointf(25.0f, 17.0f);
    EXPECT_EQ(plain(20.0, 10.0), mPlane->Convert(&mView.mMouse));
    EXPECT_EQ(mPlane.get(), mPlane->QueryInterfaceMeasurePlane());
}

// A plane whose view is gone gives no calibration: recalculating leaves the results, and
// nothing reaches for a view.
TEST_F(MeasureManager, WithoutACameraViewARecalculationKeepsTheResults)
{
    measure::Plane lonely(nullptr, nullptr);
    lonely.Initialize();
    auto* line = new measure::Line(At(0.0f, 0.0f));
    lonely.Add(line);
    line->Plot(1, At(100.0f, 0.0f));
    line->EndCreate();
    ASSERT_DOUBLE_EQ(100.0, line->Result(measure::MeasureItem::eLength)->RawValue());
    line->measure::Shape::Recalc();
    EXPECT_DOUBLE_EQ(100.0, line->Result(measure::MeasureItem::eLength)->RawValue());
    lonely.MeasureManager().Update(&lonely, true);
    EXPECT_EQ(L"L1", line->Name().ToStdWString());
    EXPECT_EQ(tools::direct2d::sizef(), lonely.Size());
}

TEST(MeasureShape, CopiesOfMeasurementsCannotBeMade)
{
    static_assert(!std::is_copy_constructible_v<measure::Line>);
    static_assert(!std::is_copy_assignable_v<measure::Line>);
    static_assert(!std::is_copy_constructible_v<measure::Label>);
    static_assert(!std::is_copy_assignable_v<measure::Label>);
    static_assert(!std::is_copy_constructible_v<measure::Plane>);
    SUCCEED();
}

TEST(MeasureShape, NamesArePrefixAndNumber)
{
    StubMeasure line(IShape::eMeasureLine, {});
    line.Number(3);
    EXPECT_EQ(L"L3", line.Name().ToStdWString());
    StubMeasure child(IShape::eMeasureVLineChild, {});
    child.Number(3);
    EXPECT_EQ(L"3", child.Name().ToStdWString());
}

// A renumbering that gives a shape its own number keeps its name; any other number writes it
// anew, whether the digits grow, shrink or only change places. A text that shares the old name
// (a label's) keeps the old one.
TEST(MeasureShape, RenumberingWritesTheNameOnlyWhenTheNumberChanged)
{
    struct Case {
        int first, then;
        const wchar_t* name;
    };
    const Case cases[] = {
        {1, 1, L"L1"},   {9, 10, L"L10"}, {10, 1, L"L1"},     {12, 21, L"L21"},
        {21, 21, L"L21"}, {0, 0, L"L0"},  {2147483647, 2147483647, L"L2147483647"},
        {7, -7, L"L-7"},  {-7, 7, L"L7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.then);
        StubMeasure line(IShape::eMeasureLine, {});
        line.Number(c.first);
        const tools::string before = line.Name();
        const std::wstring old = before.ToStdWString();
        line.Number(c.then);
        EXPECT_EQ(c.name, line.Name().ToStdWString());
        EXPECT_EQ(c.then, line.Number());
        EXPECT_EQ(old, before.ToStdWString());
    }
}

}  // namespace
}  // namespace zel::shape::test
