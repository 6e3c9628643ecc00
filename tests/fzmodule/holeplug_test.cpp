/*
 * Runs the hole-plugging binarisation directly on a canvas's bytes, which it rewrites in place.
 * Pixels of the chosen class and the holes they enclose must become 255, background reaching the
 * border 1. The last test checks that a failed allocation returns false and changes no byte.
 */
#include "fzmodule/measure/holeplug.h"

#include "tests/fzmodule/canvas.h"

#include <gtest/gtest.h>

using fztest::Canvas;
using zel::fzmodule::measure::HolePlug;

namespace {

unsigned char Value(const Canvas& c, int x, int y)
{
    return c.Pixel(x, y)[0];
}

}  // namespace

TEST(FzHolePlug, WhiteRingBecomesADiscUnlessCutOpen)
{
    for (bool open : {false, true}) {
        Canvas c(25, 25, 0);
        c.FillRect(6, 6, 18, 18, 250);
        c.FillRect(10, 10, 14, 14, 0);
        // The one-pixel channel in column 12 cuts the ring's rows 6 to 9 and joins the centre to
        // the top edge, so the centre is no longer a hole.
        if (open) {
            c.FillRect(12, 0, 12, 11, 0);
        }
        ASSERT_TRUE(HolePlug(c.Bits(), c.Width(), c.Height(), c.Stride(), 200, 255, false));
        EXPECT_EQ(open ? 1 : 255, Value(c, 12, 12)) << open;
        EXPECT_EQ(255, Value(c, 6, 6));
        EXPECT_EQ(1, Value(c, 0, 0));
        EXPECT_EQ(255, c.Pixel(0, 0)[3]);
        EXPECT_EQ(Value(c, 12, 12), c.Pixel(12, 12)[2]);
    }
}

TEST(FzHolePlug, AllInsideOrAllOutsideTheRange)
{
    const struct {
        int min, max;
        bool reverse;
        // Grey 128 lies outside 10..20, so reverse turns 1 into 255; with 0..255 reversed, no
        // pixel is left to select.
        unsigned char expected;
    } cases[] = {{0, 255, false, 255}, {10, 20, false, 1}, {0, 255, true, 1}, {10, 20, true, 255}};
    for (const auto& t : cases) {
        Canvas c(70, 9, 128);
        ASSERT_TRUE(HolePlug(c.Bits(), c.Width(), c.Height(), c.Stride(), t.min, t.max, t.reverse));
        for (int y = 0; y < c.Height(); ++y) {
            for (int x = 0; x < c.Width(); ++x) {
                ASSERT_EQ(t.expected, Value(c, x, y)) << t.min << ".." << t.max << " " << t.reverse;
            }
        }
    }
}

TEST(FzHolePlug, LeavesThePictureWhenItsWorkPictureCannotBeMade)
{
    Canvas original(40, 30, 0);
    original.FillRect(5, 5, 30, 20, 250);
    original.FillRect(10, 10, 12, 12, 0);
    fztest::FailingResource counter(1000000);
    {
        Canvas c = original;
        ASSERT_TRUE(HolePlug(c.Bits(), c.Width(), c.Height(), c.Stride(), 200, 255, false, &counter));
        // Proves that success alters the picture, so the equality below is meaningful.
        EXPECT_NE(original.Bytes(), c.Bytes());
    }
    // Allowing 0 to Count() - 1 allocations makes each one fail in turn.
    for (size_t allowed = 0; allowed < counter.Count(); ++allowed) {
        fztest::FailingResource memory(allowed);
        Canvas c = original;
        EXPECT_FALSE(HolePlug(c.Bits(), c.Width(), c.Height(), c.Stride(), 200, 255, false, &memory));
        EXPECT_EQ(original.Bytes(), c.Bytes()) << allowed;
    }
}
