// Result items (the calibrated-value rule, rounding, unit texts and conversions, the
// recalibration) and the statistics rows.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "shape/measure/MeasureItem.h"
#include "shape/measure/StatisticsList.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::ConvertValue;
using measure::MeasureItem;
using measure::ResultDisplay;
using measure::StatisticsList;
using tools::string;

// The tests give result items a pixel value with a unit, a resolution and a real-size ratio, and
// check the path from there: the calibrated raw value, the value in the display unit, then the
// rounded text. The expected texts rest on the fixture's settings, micrometres and two decimals,
// unless a test changes them. The items are made without a shape, so nothing but Set and
// ChangeCalibration alters their values. The statistics tests collect such items, add them to the
// rows under one snapshot of the display settings and calculate after the last one.
std::wstring Column(const MeasureItem& item, int column)
{
    return item.Text(column).ToStdWString();
}

class MeasureResult : public MeasureWorld {};

// The statistics type picks the rule, pixel and ratio go in, and value is the calibrated result
// expected at 2 um per pixel.
struct RuleCase {
    const char* name;
    StatisticsList::eType statistics;
    double pixel;
    double ratio;
    double value;
};

// The parameter comes in through WithParamInterface because MeasureWorld already is a test
// fixture; TestWithParam would bring in a second Test base.
class MeasureResultRule : public MeasureWorld, public ::testing::WithParamInterface<RuleCase> {};

// Resolution 2 um per pixel: lengths times 2, areas times 4, the real-size ratio once or
// squared.
TEST_P(MeasureResultRule, PixelsBecomeCalibratedValues)
{
    const RuleCase& c = GetParam();
    // The kept-out area is deliberately paired with the length item type here: its result is still
    // squared, so the rule follows the statistics type and not the item type.
    MeasureItem item(nullptr, c.statistics == StatisticsList::eArea ? MeasureItem::eArea : MeasureItem::eLength,
                     c.statistics);
    item.Set(c.pixel, {IUnit::um, 2.0, c.ratio});
    EXPECT_DOUBLE_EQ(c.pixel, item.Pixel());
    EXPECT_DOUBLE_EQ(c.value, item.RawValue());
    EXPECT_EQ(IUnit::um, item.Unit());
}

// With ratio 4 a length of 50 pixels becomes 50 x 2 x 4 = 400, and an area of 25 becomes 25 x 4 x
// 16 = 1600, since resolution and ratio are both squared.
INSTANTIATE_TEST_SUITE_P(Cases, MeasureResultRule,
                         ::testing::Values(RuleCase{"Length", StatisticsList::eLength, 50.0, 1.0, 100.0},
                                           RuleCase{"LengthRatio4", StatisticsList::eLength, 50.0, 4.0, 400.0},
                                           RuleCase{"Area", StatisticsList::eArea, 25.0, 1.0, 100.0},
                                           RuleCase{"AreaRatio4", StatisticsList::eArea, 25.0, 4.0, 1600.0},
                                           RuleCase{"AreaKeptOut", StatisticsList::eAreaOnly, 25.0, 4.0, 1600.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Lengths are divided by the zoom, areas by its square; zoom 0 gives 0.
TEST_F(MeasureResult, PixelValuesDependOnTheZoomAtWhichTheyWereMeasured)
{
    // The same 100 gives 100 / 2 = 50 as a length and 100 / 4 = 25 as an area.
    EXPECT_DOUBLE_EQ(50.0, measure::Shape::_PixelValue(100.0, 2.0, false));
    EXPECT_DOUBLE_EQ(25.0, measure::Shape::_PixelValue(100.0, 2.0, true));
    // A division by this zoom would give infinity, which would spread into each value calculated
    // from it.
    EXPECT_EQ(0.0, measure::Shape::_PixelValue(100.0, 0.0, false));
    EXPECT_EQ(0.0, measure::Shape::_PixelValue(100.0, 0.0, true));
}

TEST_F(MeasureResult, ShownValuesRoundHalfAwayFromZero)
{
    struct {
        double value;
        const wchar_t* text;
    } cases[] = {{1.23456, L"1.23"}, {1.235, L"1.24"}, {-1.235, L"-1.24"}, {0.004, L"0.00"}, {2.0, L"2.00"}};
    for (const auto& c : cases) {
        MeasureItem item(nullptr, MeasureItem::eLength, StatisticsList::eLength);
        // A resolution and ratio of 1 leave the value as it is, so the text shows the rounding
        // alone.
        item.Set(c.value, {IUnit::um, 1.0, 1.0});
        // Negative values mirror positive ones: -1.235 goes to -1.24, where rounding halves
        // upwards would give -1.23.
        EXPECT_EQ(std::wstring(c.text), item.CaptionValue().ToStdWString()) << c.value;
    }
    mSetting.Decimal() = 0;
    // A new item is made after the setting has changed, so its text is built with no decimals; 2.5
    // gives 3, where rounding halves to even would give 2.
    MeasureItem item(nullptr, MeasureItem::eLength, StatisticsList::eLength);
    item.Set(2.5, {IUnit::um, 1.0, 1.0});
    EXPECT_EQ(L"3", item.CaptionValue().ToStdWString());
}

// Every number of decimals a setting can hold, either side of zero, rounds by the same power
// of ten as pow gives: the caption is the same whichever way the power is had.
TEST_F(MeasureResult, RoundingTakesTheExactPowerOfTenAtEveryDecimal)
{
    // Negative decimals round to the left of the point: -987654.321 at -3 is scaled to -987.654,
    // rounded to -988 and scaled back to -988000.
    for (int decimals = -25; decimals <= 25; ++decimals)
        for (double v : {1.23456789012345, -987654.321, 0.5, 12345678901234567890.0}) {
            const double p = decimals >= 0 ? std::pow(10.0, decimals) : 1.0 / std::pow(10.0, -decimals);
            const double scaled = v * p;
            // The sign is taken off before the floor and put back after it, which makes halves go
            // away from zero on both sides.
            const double want = (scaled >= 0.0 ? 1.0 : -1.0) * std::floor(std::fabs(scaled) + 0.5) / p;
            // The comparison is exact on purpose: a power of ten that differs in its last bit
            // could already change a caption.
            EXPECT_EQ(want, MeasureItem::Round(v, decimals)) << v << " to " << decimals;
        }
}

TEST_F(MeasureResult, ValuesFollowTheDisplayUnitByTheirStatisticsType)
{
    MeasureItem area(nullptr, MeasureItem::eArea, StatisticsList::eArea);
    // The values are stored in millimetres while the display unit is the micrometre, so reading
    // them must convert: 2.5 mm is 2500 um, and 2.5 square millimetres are 2.5e6 square
    // micrometres.
    area.Set(2.5, {IUnit::mm, 1.0, 1.0});
    MeasureItem length(nullptr, MeasureItem::eLength, StatisticsList::eLength);
    length.Set(2.5, {IUnit::mm, 1.0, 1.0});
    MeasureItem angle(nullptr, MeasureItem::eAngle, StatisticsList::eAngle);
    // Angles, counts and percentages are set without a calibration, and their numbers are shown as
    // given.
    angle.Set(30.0);
    MeasureItem count(nullptr, MeasureItem::eCount, StatisticsList::eCount);
    count.Set(7.0);
    MeasureItem ratio(nullptr, MeasureItem::eAreaRatio, StatisticsList::eRatioOnly);
    ratio.Set(12.5);

    EXPECT_DOUBLE_EQ(2.5e6, area.Value());
    EXPECT_DOUBLE_EQ(2500.0, length.Value());
    EXPECT_DOUBLE_EQ(30.0, angle.Value());
    EXPECT_EQ(L"2500000.00", area.CaptionValue().ToStdWString());
    // A count is shown as a whole number even though the setting asks for two decimals.
    EXPECT_EQ(L"7", count.CaptionValue().ToStdWString());
    EXPECT_EQ(L"12.50", ratio.CaptionValue().ToStdWString());

    EXPECT_EQ(mUnits.NameSquare(IUnit::um).ToStdWString(), Column(area, MeasureItem::eColumnUnit));
    EXPECT_EQ(mUnits.Name(IUnit::um).ToStdWString(), Column(length, MeasureItem::eColumnUnit));
    EXPECT_EQ(L"°", Column(angle, MeasureItem::eColumnUnit));
    EXPECT_EQ(L"", Column(count, MeasureItem::eColumnUnit));
    EXPECT_EQ(L"%", Column(ratio, MeasureItem::eColumnUnit));

    struct {
        StatisticsList::eType type;
        const wchar_t* expected;
    } names[] = {{StatisticsList::eAreaRatio, L"%"}, {StatisticsList::eAngle, L"°"}, {StatisticsList::eCount, L""}};
    for (const auto& n : names) {
        string out;
        // The unit passed in is millimetres, yet these three types ignore it: their sign, or the
        // lack of one, depends on the type alone.
        measure::UnitName(out, n.type, IUnit::mm);
        EXPECT_EQ(std::wstring(n.expected), out.ToStdWString());
    }
    string square;
    measure::UnitName(square, StatisticsList::eAreaOnly, IUnit::mm);
    // For an area the passed unit is what counts, so the name is the square millimetre and not the
    // display unit.
    EXPECT_EQ(mUnits.NameSquare(IUnit::mm), square);
}

TEST_F(MeasureResult, ConversionIsLinearForLengthsSquaredForAreasAndNoneOtherwise)
{
    // One millimetre is 1000 um, so the length types multiply by 1000 and the area types by 1000
    // squared.
    for (auto t : {StatisticsList::eLength, StatisticsList::ePerimeter, StatisticsList::eRadius, StatisticsList::eDiameter})
        EXPECT_DOUBLE_EQ(2500.0, ConvertValue(t, IUnit::mm, 2.5, IUnit::um)) << t;
    for (auto t : {StatisticsList::eArea, StatisticsList::eAreaOnly})
        EXPECT_DOUBLE_EQ(2.5e6, ConvertValue(t, IUnit::mm, 2.5, IUnit::um)) << t;
    // Source and target units differ here as well, but the value has no length in it and comes
    // back unchanged.
    for (auto t : {StatisticsList::eAreaRatio, StatisticsList::eAngle, StatisticsList::eCount, StatisticsList::eRatioOnly})
        EXPECT_DOUBLE_EQ(2.5, ConvertValue(t, IUnit::mm, 2.5, IUnit::um)) << t;
}

TEST_F(MeasureResult, AnItemIsEnabledOnlyWithItsDisplayFlag)
{
    MeasureItem item(nullptr, MeasureItem::eRadius, StatisticsList::eRadius);
    EXPECT_TRUE(item.IsEnable());
    item.Enable(false);
    EXPECT_FALSE(item.IsEnable());
    // The item's own switch is turned on again first, so that the display flag alone accounts for
    // the next result.
    item.Enable(true);
    mSetting.DispFlg(MeasureItem::eRadius) = false;
    EXPECT_FALSE(item.IsEnable());
    // The hidden count has no flag, whatever the spare flag holds.
    mSetting.DispFlg(13) = true;
    EXPECT_FALSE(MeasureItem(nullptr, MeasureItem::eHiddenCount, StatisticsList::eCount).IsEnable());
}

// A recalibration recomputes from the pixels like a measurement does, the real-size ratio
// included; angles, counts and percentages keep their values.
TEST_F(MeasureResult, RecalibrationAppliesTheRealSizeRatioAndLeavesPercentagesAlone)
{
    // The picture is held in a local for the whole test, because the calibration is given only its
    // plain pointer.
    const auto image = QuarterShownImage();
    ICalibration quarter;
    Calibrate(quarter, 3.0, IUnit::mm);
    quarter.ImageFile(image.get());
    // The expected numbers below are built on this ratio, so the test stops here if it is not 4.
    ASSERT_DOUBLE_EQ(4.0, quarter.RealImageRatio());

    MeasureItem length(nullptr, MeasureItem::eLength, StatisticsList::eLength);
    // The first calibration has ratio 1 and another unit, so a 4 or a millimetre in the result can
    // only come from the recalibration.
    length.Set(10.0, {IUnit::um, 2.0, 1.0});
    MeasureItem area(nullptr, MeasureItem::eArea, StatisticsList::eArea);
    area.Set(10.0, {IUnit::um, 2.0, 1.0});
    MeasureItem ratio(nullptr, MeasureItem::eAreaRatio, StatisticsList::eRatioOnly);
    ratio.Set(25.0);
    MeasureItem angle(nullptr, MeasureItem::eAngle, StatisticsList::eAngle);
    angle.Set(45.0);
    for (MeasureItem* item : {&length, &area, &ratio, &angle})
        item->ChangeCalibration(&quarter);

    // The calculation starts from the 10 pixels again and not from the old 20 um: 10 x 3 x 4 = 120
    // mm.
    EXPECT_DOUBLE_EQ(10.0 * 3.0 * 4.0, length.RawValue());
    EXPECT_EQ(IUnit::mm, length.Unit());
    // For the area both factors are squared: 10 x 9 x 16 = 1440 square millimetres.
    EXPECT_DOUBLE_EQ(10.0 * 9.0 * 16.0, area.RawValue());
    EXPECT_DOUBLE_EQ(25.0, ratio.RawValue());
    EXPECT_EQ(L"25.00", ratio.CaptionValue().ToStdWString());
    EXPECT_DOUBLE_EQ(45.0, angle.RawValue());
}

// Item collects values and Count runs the whole calculation over them, so display settings must be
// changed before Count is called.
class MeasureStatistics : public MeasureWorld {
protected:
    // The item is returned so that a test can still switch it off after it has joined the
    // collection.
    MeasureItem* Item(MeasureItem::eType type, StatisticsList::eType statistics, double value)
    {
        auto* item = new MeasureItem(nullptr, type, statistics);
        item->Set(value, {IUnit::um, 1.0, 1.0});
        mItems.Add(item);
        return item;
    }
    void Count()
    {
        // The rows add up what they are given, so they are cleared first; otherwise a second Count
        // would take the same items twice.
        mStatistics.Clear();
        // The settings are read once for the whole pass, so that all items are added under the
        // same display settings.
        const ResultDisplay display = ResultDisplay::Now();
        for (int i = 0; i < mItems.Size(); ++i)
            mStatistics.Add(mItems[i], display);
        // Mean, deviation and texts need the complete set of values, so they are made after the
        // last Add.
        mStatistics.Calc();
    }
    std::wstring Text(int row, int value) { return mStatistics.Row(row).mText[value].ToStdWString(); }

    tools::container::set<MeasureItem> mItems;
    StatisticsList mStatistics;
};

TEST_F(MeasureStatistics, TwoLengthsGiveMeanAndPopulationDeviation)
{
    Item(MeasureItem::eLength, StatisticsList::eLength, 10.0);
    Item(MeasureItem::eLength, StatisticsList::eLength, 20.0);
    Count();
    // The mean is 15 and both values lie 5 from it: the root of (25 + 25) / 2 is 5, where dividing
    // by n - 1 would give about 7.07.
    const std::vector<std::wstring> expected = {L"10.00", L"20.00", L"10.00", L"15.00", L"30.00", L"5.00", L"2"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], Text(StatisticsList::eLength, i)) << i;
    EXPECT_FALSE(mStatistics.Row(StatisticsList::eLength).IsEmpty());
}

TEST_F(MeasureStatistics, RowsAreEmptyBeforeAndAfterACalculationWithoutValues)
{
    for (int row = 0; row < StatisticsList::kRows; ++row)
        EXPECT_TRUE(mStatistics.Row(row).IsEmpty()) << row;
    Count();
    for (int row = 0; row < StatisticsList::kRows; ++row) {
        EXPECT_TRUE(mStatistics.Row(row).IsEmpty()) << row;
        // With no values the texts show plain zeros, so neither the starting extremes nor a
        // division by a count of 0 reaches the display.
        EXPECT_EQ(L"0", Text(row, measure::StatisticsItem::eCount));
        EXPECT_EQ(L"0.00", Text(row, measure::StatisticsItem::eMin));
    }
}

// Values beyond the 32-bit range are extremes like any other; values that are not finite
// are not counted.
TEST_F(MeasureStatistics, ExtremesHoldAnyFiniteValueAndIgnoreNonFiniteOnes)
{
    Item(MeasureItem::eLength, StatisticsList::eLength, 5.0e9);
    Item(MeasureItem::eLength, StatisticsList::eLength, 6.0e9);
    // Either of these two would spoil the sum and the mean for good; left out, they give a count
    // of 2 and a mean of (5e9 + 6e9) / 2.
    Item(MeasureItem::eLength, StatisticsList::eLength, std::numeric_limits<double>::quiet_NaN());
    Item(MeasureItem::eLength, StatisticsList::eLength, std::numeric_limits<double>::infinity());
    // A single value far below zero is its own maximum; a search starting at 0 or at the lowest
    // 32-bit integer would never come down to it.
    Item(MeasureItem::eRadius, StatisticsList::eRadius, -3.0e9);
    Count();
    const auto& length = mStatistics.Row(StatisticsList::eLength);
    EXPECT_EQ(2, length.mCount);
    EXPECT_DOUBLE_EQ(5.0e9, length.mMin);
    EXPECT_DOUBLE_EQ(6.0e9, length.mMax);
    EXPECT_DOUBLE_EQ(5.5e9, length.mMean);
    EXPECT_DOUBLE_EQ(-3.0e9, mStatistics.Row(StatisticsList::eRadius).mMax);
}

TEST_F(MeasureStatistics, OnlyEnabledItemsOfTheRowTypesAreCounted)
{
    Item(MeasureItem::eLength, StatisticsList::eLength, 4.0);
    // This item has the same type and value as the one before, so a count of 1 shows that its own
    // switch keeps it out.
    Item(MeasureItem::eLength, StatisticsList::eLength, 4.0)->Enable(false);
    Item(MeasureItem::eRadius, StatisticsList::eRadius, 4.0);
    Item(MeasureItem::eCount, StatisticsList::eCount, 4.0);
    Item(MeasureItem::eArea, StatisticsList::eAreaOnly, 4.0);
    // The flag is cleared before Count, which leaves the radius item enabled in itself but not
    // counted.
    mSetting.DispFlg(MeasureItem::eRadius) = false;
    Count();
    EXPECT_EQ(1, mStatistics.Row(StatisticsList::eLength).mCount);
    EXPECT_EQ(0, mStatistics.Row(StatisticsList::eRadius).mCount);
    // The sum over all rows shows that the count and the kept-out area did not land in some other
    // row: only the first length is left.
    int counted = 0;
    for (int row = 0; row < StatisticsList::kRows; ++row)
        counted += mStatistics.Row(row).mCount;
    EXPECT_EQ(1, counted);
}

}  // namespace
}  // namespace zel::shape::test
