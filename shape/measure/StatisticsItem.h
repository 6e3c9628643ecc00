#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "interface/IOutputItem.h"
#include "tools/string.h"

namespace zel::shape::measure {

// One row of the statistics list: minimum, maximum, range, mean, sum, standard deviation
// and count of the values of one statistics type, in the display unit, with their texts.
// Owned by its StatisticsList; the list window reads it on the GUI thread.
class StatisticsItem : public IOutputItem {
public:
    // The eight values' order in the texts.
    enum eText { eMin, eMax, eRange, eMean, eSum, eDeviation, eCount, eSumSquare, kTexts };

    StatisticsItem() { Clear(); }
    ~StatisticsItem() override = default;

    // The eight texts in value order.
    void ToString(tools::container::array<const wchar_t*>& columns) override;
    IShape* Shape() override { return nullptr; }
    // No value was counted. Read from the count itself, so it holds before the first texts
    // are written.
    bool IsEmpty() const override { return mCount == 0; }

    // The start values; the texts stay as they are. The extremes start beyond every finite
    // value, so that any first value becomes both.
    void Clear();
    // Takes one value; a value that is not finite is not counted.
    void Add(double value);
    // Range, mean and population standard deviation from the sums, then the texts with
    // decimals (an empty row shows zeros).
    void Calc(int decimals);
    // Writes the texts of the current values.
    void UpdateText(int decimals);

    double mMin = std::numeric_limits<double>::infinity();
    double mMax = -std::numeric_limits<double>::infinity();
    double mRange = 0.0;
    double mMean = 0.0;
    double mSum = 0.0;
    double mDeviation = 0.0;
    int32_t mCount = 0;
    double mSumSquare = 0.0;
    std::array<tools::string, kTexts> mText;
};

}  // namespace zel::shape::measure
