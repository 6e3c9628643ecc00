// A result's texts are made by their first reader after a change: the GUI thread's lists and
// the render thread's labels may be that reader at the same moment.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "shape/measure/Line.h"
#include "shape/measure/MeasureItem.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::MeasureItem;
using measure::StatisticsList;

class MeasureResultThreads : public MeasureWorld {};

// Two threads start together and read every text of every result in the same order, so that
// both come to most results before their texts are made; each sees the texts the values give
// (and ThreadSanitizer sees whether they made them at once).
TEST_F(MeasureResultThreads, TwoFirstReadersSeeTheSameTexts)
{
    constexpr int kItems = 20000;
    std::vector<std::unique_ptr<MeasureItem>> items;
    for (int i = 0; i < kItems; ++i) {
        items.push_back(std::make_unique<MeasureItem>(nullptr, MeasureItem::eLength, StatisticsList::eLength));
        items.back()->Set(i + 0.125, {IUnit::um, 1.0, 1.0});
    }
    std::atomic<int> ready{0};
    auto read = [&items, &ready](std::vector<std::wstring>& out) {
        out.assign(kItems, std::wstring());
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < kItems; ++i) {
            const MeasureItem& item = *items[static_cast<size_t>(i)];
            out[static_cast<size_t>(i)] = item.CaptionValue().ToStdWString() + L"|" +
                                          item.Text(MeasureItem::eColumnValue).ToStdWString() + L"|" +
                                          item.Text(MeasureItem::eColumnUnit).ToStdWString();
        }
    };
    std::vector<std::wstring> mine, theirs;
    std::thread other(read, std::ref(theirs));
    read(mine);
    other.join();
    const std::wstring unit = mUnits.Name(IUnit::um).ToStdWString();
    for (int i = 0; i < kItems; ++i) {
        // 0.125 rounds half away from zero to .13 at two decimals.
        const std::wstring value = std::to_wstring(i) + L".13";
        EXPECT_EQ(value + L"|" + value + L"|" + unit, mine[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(mine[static_cast<size_t>(i)], theirs[static_cast<size_t>(i)]) << i;
    }
}

// A renumbering leaves the texts to be made again: the next reader, on either thread, sees the
// new name in the shape column; a copy keeps the texts its source showed when it was made.
TEST_F(MeasureResultThreads, TheNextReaderAfterARenumberingSeesTheNewName)
{
    measure::Line* line = DrawLine(10.0f, 10.0f, 30.0f, 10.0f);
    MeasureItem* length = line->Result(MeasureItem::eLength);
    ASSERT_NE(nullptr, length);
    const std::wstring before = length->Text(MeasureItem::eColumnShape).ToStdWString();
    ASSERT_FALSE(before.empty());
    const MeasureItem copy(*length);
    line->Number(line->Number() + 41);
    const std::wstring after = line->Name().ToStdWString();
    ASSERT_NE(before, after);
    Manager().UpdateCaptions();
    std::wstring seen;
    std::thread render([&] { seen = length->Text(MeasureItem::eColumnShape).ToStdWString(); });
    render.join();
    EXPECT_EQ(after, seen);
    EXPECT_EQ(after, length->Text(MeasureItem::eColumnShape).ToStdWString());
    EXPECT_EQ(before, copy.Text(MeasureItem::eColumnShape).ToStdWString());
}

}  // namespace
}  // namespace zel::shape::test
