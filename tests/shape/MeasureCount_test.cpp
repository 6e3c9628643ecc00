// The manual count: dots made by the controller's plot calls, the count's one row, the dots'
// labels, their hit test, moving and deleting dots, and what a count writes.

#include <gtest/gtest.h>

#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/archive/Archive.h"
#include "shape/measure/AssemblyCatalogue.h"
#include "shape/measure/Label.h"
#include "shape/measure/MCount.h"
#include "shape/measure/MeasureItem.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::MCount;
using plain = tools::graphic::pointd;

// Counts are built through the same sequence of plot calls a mouse would cause, so the tests below
// check dots, labels and results without any window.
class MeasureCount : public MeasureWorld {
protected:
    void SetUp() override
    {
        MeasureWorld::SetUp();
        // The installation has to succeed before a count is made. A fatal assertion in SetUp keeps
        // the test body from running, so a failure here is not followed by misleading ones.
        ASSERT_TRUE(measure::InstallAssemblyShapes());
    }

    // A count clicked at the points as the controller plots it: a press plots with the
    // current index and raises it, the release plots with the raised one.
    MCount* Count(std::initializer_list<plain> dots)
    {
        auto* count = new MCount;
        mPlane->Add(count);
        // For three points the index arguments run 0, 1, 1, then 1, 2, 2, then 2, 3, 3. Three dots
        // must come of these nine calls, at the pressed positions and not at the ones 3 pixels to
        // the right.
        int index = 0;
        for (const plain& p : dots) {
            const auto at = At(static_cast<float>(p.x), static_cast<float>(p.y));
            count->Plot(index++, at);
            count->Plot(index, at);
            count->Plot(index, At(static_cast<float>(p.x) + 3, static_cast<float>(p.y)));  // a move adds nothing
        }
        count->EndCreate();
        // The tests read names, results and the measure list straight from the returned count, so
        // the manager is updated after the last dot is in and creation has ended.
        Manager().Update(mPlane.get(), true);
        mIndex = index;
        return count;
    }
    // Scale 2.0 goes with the fixture's calibration and a zero offset; CancelPlot needs such a
    // record even when there is nothing to take back.
    ability::Parameter Record() const { return ability::Parameter{&mCalibration, 2.0, plain()}; }

    int mIndex = 0;
};

TEST_F(MeasureCount, EveryClickAddsOneDotAndTheCountIsItsOneRow)
{
    MCount* count = Count({plain(10, 10), plain(40, 10), plain(70, 10)});
    ASSERT_EQ(count->Children().Size(), 3);
    // Dots keep the order of the clicks, so index 1 is the second click. Its x of 40 also shows
    // that the move to 43 left the dot alone.
    EXPECT_EQ(count->Children()[1]->Points()[0], plain(40, 10));
    EXPECT_EQ(count->Name().ToStdWString(), L"G1");
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 3.0);
    EXPECT_EQ(count->Result(measure::MeasureItem::eCount)->CaptionValue().ToStdWString(), L"3");
    const auto rows = Manager().MeasureList();
    ASSERT_EQ(rows.Size(), 1);
    // The comparison is of pointers: the row is the count's own result object, and the three dots
    // add no rows of their own.
    EXPECT_EQ(rows[0], count->Result(measure::MeasureItem::eCount));
    // Counts are not summed into the statistics.
    EXPECT_EQ(Manager().Statistics().Row(measure::StatisticsList::eLength).mCount, 0);
    EXPECT_FALSE(count->IsCancelPlotOnFixCreate());
    // The helper has already ended the creation; a repeated call still answers with the newest
    // dot, here the third.
    EXPECT_EQ(count->EndCreate(), count->Children()[2]);
    EXPECT_EQ(mPlane->DotCount(count), 3);
}

TEST_F(MeasureCount, DotsAreLabelledWithTheCountsNameAndTheirPlace)
{
    // This first count takes the name G1, which is why the labels of the next one must begin with
    // G2.
    Count({plain(10, 10)});
    MCount* second = Count({plain(10, 50), plain(40, 50), plain(70, 50)});
    // NameDots writes the label texts from the count's name and the dot's index plus one, so the
    // child at index 2 reads "G2 - 3".
    second->NameDots();
    EXPECT_EQ(second->Children()[2]->ResultLabel().Text().ToStdWString(), L"G2 - 3");
    EXPECT_EQ(second->Children()[0]->ResultLabel().Text().ToStdWString(), L"G2 - 1");
    EXPECT_TRUE(second->Children()[0]->ResultLabel().Title().IsEmpty());
    EXPECT_TRUE(second->Children()[0]->ResultLabel().Items().IsEmpty());
    // Placed 10 pixels right of and below the dot.
    EXPECT_DOUBLE_EQ(second->Children()[2]->ResultLabel().Position().x, 80.0);
    EXPECT_DOUBLE_EQ(second->Children()[2]->ResultLabel().Position().y, 60.0);
}

// Equal positions are not merged. The hit test prefers the later child, so the older dot is
// reached again only once the newer one is moved or deleted.
TEST_F(MeasureCount, TwoDotsOnOneSpotAreBothCountedAndTheLaterIsHit)
{
    MCount* count = Count({plain(30, 30), plain(30, 30)});
    ASSERT_EQ(count->Children().Size(), 2);
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 2.0);
    EXPECT_EQ(count->HitTest(plain(30, 30)), count->Children()[1]);
    // The box of half size 8 grown by the margin (half the line width, plus 2): right and
    // bottom exclusive.
    const double margin = count->Property()->mWidth * 0.5 + 2.0;
    // The two probes lie 16 pixels plus two margins apart, centred on 29.5 and not on 30. With a
    // line width of 2 the margin is 3: x 18.5 still hits, x 40.5 no longer does.
    EXPECT_EQ(count->HitTest(plain(30 - 8.5 - margin, 30)), count->Children()[1]);
    EXPECT_EQ(count->HitTest(plain(30 + 7.5 + margin, 30)), nullptr);
    EXPECT_EQ(count->HitTest(plain(200, 200)), nullptr);  // never the count itself
}

TEST_F(MeasureCount, WithoutNumbersTheDotsShowAndHitNoLabels)
{
    MCount* count = Count({plain(30, 30)});
    measure::Label& label = count->Children()[0]->ResultLabel();
    count->NameDots();
    // TextRect is read just below, so the label has to be laid out first; nothing is drawn in this
    // test that would do it.
    label.Layout();
    // Two pixels inside the label's corner is clear of the dot's own box. That matters for the
    // second half, where the same point must hit nothing at all once the label is hidden.
    const plain inLabel(label.TextRect().left + 2, label.TextRect().top + 2);
    EXPECT_EQ(count->HitTest(inLabel), &label);
    count->ShowNumber() = false;
    // The dots are named again after the switch has changed, so that the labels follow it. The
    // count itself stays 1, since the switch concerns display alone.
    count->NameDots();
    EXPECT_EQ(count->HitTest(inLabel), nullptr);
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 1.0);
}

TEST_F(MeasureCount, TheStyleAndNumberSwitchComeFromTheSettingAndAreTheRecordsOwn)
{
    // Both settings are changed before the count is constructed, as the constructor's result is
    // what is checked.
    mSetting.MCountDotStyle() = 1;
    mSetting.MCountShowNumber() = false;
    MCount count;
    EXPECT_EQ(count.Marker().mStyle, 1);
    EXPECT_FALSE(count.ShowNumber());
    EXPECT_EQ(count.Marker().mHalfSize, 8);
    // The record changes the count's own variables.
    auto* option = dynamic_cast<IManualCountOption*>(count.Property());
    ASSERT_NE(option, nullptr);
    option->mDotStyle = 2;
    option->mShowNumber = true;
    EXPECT_EQ(count.Marker().mStyle, 2);
    EXPECT_TRUE(count.ShowNumber());
}

TEST_F(MeasureCount, CancelPlotTakesBackTheNewestDotAndWithoutDotsDoesNothing)
{
    MCount* count = Count({plain(10, 10), plain(40, 10)});
    count->CancelPlot(Record());
    ASSERT_EQ(count->Children().Size(), 1);
    EXPECT_EQ(count->Children()[0]->Points()[0], plain(10, 10));
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 1.0);

    // A count that was never plotted has neither dots nor points. Cancelling must leave it on the
    // plane, hence two entries in the list at the end.
    MCount* empty = new MCount;
    mPlane->Add(empty);
    empty->CancelPlot(Record());
    EXPECT_TRUE(empty->Children().IsEmpty());
    EXPECT_TRUE(empty->Points().IsEmpty());
    EXPECT_EQ(mPlane->List().Size(), 2);
}

TEST_F(MeasureCount, DeletingADotLowersTheCountAndTheLastDotTakesTheCount)
{
    MCount* count = Count({plain(10, 10), plain(40, 10)});
    count->Children()[0]->Destroy();
    ASSERT_EQ(count->Children().Size(), 1);
    EXPECT_DOUBLE_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), 1.0);
    // Removing the last dot also takes the count off the plane, so the checks after this ask the
    // plane and the manager and no longer touch the count.
    count->Children()[0]->Destroy();
    EXPECT_TRUE(mPlane->List().IsEmpty());
    EXPECT_EQ(Manager().MeasureList().Size(), 0);
}

TEST_F(MeasureCount, ADotMovesByTheDragAndTheCountDoesNot)
{
    MCount* count = Count({plain(10, 10)});
    // The count offers no move interface of its own; a drag has to go to one of its dots.
    EXPECT_EQ(count->QueryInterfaceIMove(), nullptr);
    auto* dot = static_cast<MCount::Child*>(count->Children()[0]);
    dot->Move(ability::IDrag::Param(tools::direct2d::sizef(5, -4), tools::direct2d::sizef(1000, 1000), &mCalibration,
                                    2.0, plain(-1, -1), plain()));
    // The drag of (5, -4) takes the dot from (10, 10) to (15, 6), and its label goes along from x
    // 20 to 25.
    EXPECT_EQ(dot->Points()[0], plain(15, 6));
    EXPECT_DOUBLE_EQ(dot->ResultLabel().Position().x, 25.0);
    EXPECT_EQ(count->HitTest(plain(15, 6)), dot);
}

TEST_F(MeasureCount, ASavedCountHoldsItsStyleButNoDots)
{
    MCount* count = Count({plain(10, 10), plain(40, 10)});
    count->DotStyle() = 2;
    // A half size of 5 differs from the 8 a new count starts with, so a load that dropped the
    // value would be noticed.
    count->DotHalfSize() = 5;
    archive::Archive archive;
    mPlane->Save(archive);
    // The plane is emptied before loading, so the single entry found afterwards can only be the
    // loaded count.
    mPlane->RemoveAll();
    mPlane->Load(archive, nullptr);
    ASSERT_EQ(mPlane->List().Size(), 1);
    auto* loaded = dynamic_cast<MCount*>(mPlane->List()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->Children().IsEmpty());
    EXPECT_EQ(loaded->Marker().mStyle, 2);
    EXPECT_EQ(loaded->Marker().mHalfSize, 5);
}

class GuiMeasureCount : public MeasureCount {};

// Drawing every dot in its style: a changed style redraws every dot of the count in it.
TEST_F(GuiMeasureCount, EveryDotIsDrawnInTheCountsStyle)
{
    MCount* count = Count({plain(30, 30), plain(90, 30)});
    // Without labels, a painted pixel can come from nothing but the dots.
    count->ShowNumber() = false;
    IPainter painter;
    painter.Create(200.0f, 100.0f);
    auto painted = [&painter](int x, int y) {
        tools::direct2d::wic::lock pixels(painter.Bitmap(), tools::direct2d::wic::lock::read);
        // A pixel takes four bytes with alpha last, so the point (30, 30) is read at 30 strides
        // plus 123 bytes.
        return pixels.Bits()[y * pixels.Stride() + x * 4 + 3] > 0;
    };
    for (int style : {1, 3}) {
        count->DotStyle() = style;
        // The cross is expected to leave (90, 22) empty where the square had painted it, so the
        // picture must start out blank for the second style.
        painter.Begin(true);
        count->Render(&painter);
        painter.End();
        // A square (1) has a filled middle; a cross (3) passes through the middle but leaves
        // the middle of an edge empty.
        EXPECT_TRUE(painted(30, 30)) << style;
        EXPECT_TRUE(painted(90, 30)) << style;
        // With a half size of 8 around y 30, y 22 is the middle of the square's top edge.
        EXPECT_EQ(painted(90, 22), style == 1) << style;
        EXPECT_FALSE(painted(150, 30)) << style;
    }
}

}  // namespace
}  // namespace zel::shape::test
