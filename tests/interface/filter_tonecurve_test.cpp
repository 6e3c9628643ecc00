// The installed tone-curve presets: the file the environment copies into the document folder
// at the first start, read as the tone-curve dialog reads it (Unicode CSV, ten presets of five
// rows: the name, then the control points of the master, red, green and blue curves).

#include <gtest/gtest.h>

#include "interface/filter/ITornCurveFilter.h"
#include "tests/interface/environment_fixture.h"
#include "tools/file/csv.h"

namespace zel::test {
namespace {

TEST(FilterToneCurvePresets, TenPresetsOfValidCurves)
{
    const fs::path path = SourceRoot() / "program" / "ProgramData" / "tonecurve.csv";
    tools::file::csv table;
    ASSERT_NO_THROW(table.LoadUnicode(Wide(path.string()).Safe()));
    ASSERT_EQ(50, table.Count());
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(1, table[5 * k].Count());
        EXPECT_FALSE(table.Cell(5 * k, 0).IsEmpty());
        for (int c = 0; c < ITornCurveFilter::kTables; ++c) {
            SCOPED_TRACE(c);
            const auto& row = table[5 * k + 1 + c];
            // Pairs x, y from x 0 to x 255, x rising, every value a byte.
            ASSERT_GE(row.Count(), 4);
            ASSERT_EQ(0, row.Count() % 2);
            EXPECT_EQ(0, row.I(0));
            EXPECT_EQ(255, row.I(row.Count() - 2));
            for (int i = 0; i < row.Count(); ++i) {
                EXPECT_GE(row.I(i), 0);
                EXPECT_LE(row.I(i), 255);
                EXPECT_EQ(tools::string::Formatter(L"%d", row.I(i)), row[i]);  // plain decimals
                if (i % 2 == 0 && i > 0) {
                    EXPECT_GT(row.I(i), row.I(i - 2));
                }
            }
        }
    }
}

}  // namespace
}  // namespace zel::test
