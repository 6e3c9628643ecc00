/*
 * Accumulates values one at a time and turns the running sums into a row of figures and texts.
 * Clear starts a pass, Add takes the values and Calc derives the rest; until Calc runs, range,
 * mean, deviation and texts are not current.
 */
#include "shape/measure/StatisticsItem.h"

#include <cmath>

#include "tools/converter.h"

namespace zel::shape::measure {

using converter = tools::string::converter;

void StatisticsItem::ToString(tools::container::array<const wchar_t*>& columns)
{
    columns.Size(kTexts);
    for (int i = 0; i < kTexts; ++i)
        columns[i] = mText[i].Safe();
}

void StatisticsItem::Clear()
{
    mMin = std::numeric_limits<double>::infinity();
    mMax = -std::numeric_limits<double>::infinity();
    mRange = 0.0;
    mMean = 0.0;
    mSum = 0.0;
    mDeviation = 0.0;
    mCount = 0;
    mSumSquare = 0.0;
}

void StatisticsItem::Add(double value)
{
    // Must come first: a NaN would pass both negated comparisons below and spoil the sums for
    // good.
    if (!std::isfinite(value))
        return;
    mSum += value;
    ++mCount;
    if (!(value > mMin))
        mMin = value;
    if (!(mMax > value))
        mMax = value;
    mSumSquare += value * value;
}

void StatisticsItem::Calc(int decimals)
{
    const double n = mCount;
    // Values 1 and 3 give sum 4 and square sum 10: range 2, mean 2, deviation sqrt(10 / 2 - 2 * 2)
    // = 1.
    mRange = mCount > 0 ? mMax - mMin : 0.0;
    mMean = mCount > 0 ? mSum / n : 0.0;
    const double s = mCount > 0 ? mSumSquare / n : 0.0;
    // The absolute value keeps a rounding just below zero from giving NaN.
    mDeviation = std::sqrt(std::fabs(s - mMean * mMean));
    UpdateText(decimals);
}

void StatisticsItem::UpdateText(int decimals)
{
    const int d = decimals < 0 ? 0 : decimals;
    // An empty row still holds infinite extremes, which are shown as 0.
    auto text = [d](double v) { return converter::Text(std::isfinite(v) ? v : 0.0, d); };
    mText[eMin] = text(mMin);
    mText[eMax] = text(mMax);
    mText[eRange] = text(mRange);
    mText[eMean] = text(mMean);
    mText[eSum] = text(mSum);
    mText[eDeviation] = text(mDeviation);
    mText[eCount] = converter::Text(mCount);
    mText[eSumSquare] = text(mSumSquare);
}

}  // namespace zel::shape::measure
