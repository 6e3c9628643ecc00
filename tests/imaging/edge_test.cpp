/*
 * Tests searches that walk from a start pixel until a colour leaves a band, and a mask builder
 * that marks which pixels match a seed colour. search_condition has to run before a walk: it reads
 * the seed pixel and stores the band in an aligned buffer, which the walks take along with the
 * picture. A row or column walk that finds nothing gives -1 in the coordinate it moves along. An
 * angled walk instead gives the position where it left the picture, or -1 in both coordinates when
 * it starts outside.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/edge/search.h"
#include "tools/align16.h"
#include "imaging/enclosed/binary.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging;
using zel::tools::align16;
using point = zel::tools::graphic::pointd;

namespace {

TEST(ImagingEdgeBand, SeedColourPlusAndMinusTheTolerance)
{
    Picture pic(3, 3);
    pic.set(1, 2, 10, 200, 250);
    align16 cond;
    edge::search_condition(cond, pic.bits(), pic.stride, 20, 1, 2);
    ASSERT_GE(cond.Size(), 6u);
    const std::vector<unsigned char> band(cond.As<unsigned char>(), cond.As<unsigned char>() + 6);
    // The band holds upper and lower limit in turn for blue, green and red, clamped to a byte: 10
    // - 20 becomes 0 and 250 + 20 becomes 255.
    EXPECT_EQ(band, (std::vector<unsigned char>{30, 0, 220, 180, 255, 230}));
}

// A row of 30 pixels of one colour with a stripe of another at column 12.
struct Row : ::testing::Test {
    Picture pic{30, 3, 8};
    align16 cond;

    void SetUp() override
    {
        pic.fill(100, 120, 140);
        for (int y = 0; y < 3; ++y) {
            // Only blue differs, 10 against 100, so a single channel outside the band must be
            // enough to stop a walk.
            pic.set(12, y, 10, 120, 140);
        }
    }
    void Band(unsigned char tolerance, int x = 5, int y = 1)
    {
        edge::search_condition(cond, pic.bits(), pic.stride, tolerance, x, y);
    }
};

using ImagingEdgeRow = Row;

TEST_F(ImagingEdgeRow, WalksStopAtTheStripeFromEitherSide)
{
    Band(10);
    // The last argument sets the direction: true walks toward higher columns, false toward lower
    // ones.
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 5, 1, true, true), (point{12, 1}));
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 20, 1, true, false), (point{12, 1}));
    // The start itself is not examined.
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 12, 1, true, true), (point{-1, 1}));
}

TEST_F(ImagingEdgeRow, UniformRowsAndBordersFindNothing)
{
    Band(10);
    // Starting right of the stripe, the walk runs to the last column without a change. The next
    // two starts sit on the border they walk toward and have no pixel left to examine.
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 14, 1, true, true), (point{-1, 1}));
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 29, 1, true, true), (point{-1, 1}));
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 0, 1, true, false), (point{-1, 1}));
    EXPECT_EQ(edge::search_vert(cond, pic.bits(), 3, pic.stride, 5, 0, true, true), (point{5, -1}));
    EXPECT_EQ(edge::search_vert(cond, pic.bits(), 3, pic.stride, 5, 2, true, false), (point{5, -1}));
}

TEST_F(ImagingEdgeRow, ToleranceZeroLetsNothingInside)
{
    // Upper and lower limit are both the seed's own value here, and a colour equal to a limit
    // counts as outside. Each walk therefore stops at the first pixel it examines: the neighbour
    // for row and column walks, the start itself for the angled one.
    Band(0);
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 5, 1, true, true), (point{6, 1}));
    EXPECT_EQ(edge::search_horz(cond, pic.bits(), 30, pic.stride, 5, 1, true, false), (point{4, 1}));
    EXPECT_EQ(edge::search_vert(cond, pic.bits(), 3, pic.stride, 5, 1, true, true), (point{5, 2}));
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 5, 1, true, 1.0, 0.5), (point{5, 1}));
}

TEST_F(ImagingEdgeRow, ColumnWalksStopAtAChangeBelowOrAbove)
{
    pic.set(5, 2, 100, 120, 250);
    Band(10, 5, 0);
    EXPECT_EQ(edge::search_vert(cond, pic.bits(), 3, pic.stride, 5, 0, true, true), (point{5, 2}));
    pic.set(5, 0, 100, 120, 250);
    // Pixel (5, 0) has just been repainted, so the seed moves to (5, 1), which still has the
    // original colour.
    Band(10, 5, 1);
    EXPECT_EQ(edge::search_vert(cond, pic.bits(), 3, pic.stride, 5, 1, true, false), (point{5, 0}));
}

TEST_F(ImagingEdgeRow, AngledWalksStopAtTheStripeOrPastABorder)
{
    Band(10);
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 5, 1, true, 1.0, 0.0), (point{12, 1}));
    // Leaving on the left: the first position with px < 0, truncated toward zero.
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 2, 1, true, -1.0, 0.0), (point{-1, 1}));
    // The positions are 2, 1.5, 1, 0.5, 0 and then -0.5, which truncates to 0. The result lies
    // inside the picture although the walk left it.
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 2, 1, true, -0.5, 0.0), (point{0, 1}));
    // Leaving at the bottom.
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 3, 1, true, 0.5, 1.0), (point{4, 3}));
    // A step of nothing tests the start alone instead of walking forever.
    EXPECT_EQ(edge::search_angle(cond, pic.bits(), 30, 3, pic.stride, 3, 1, true, 0.0, 0.0), (point{3, 1}));
}

TEST_F(ImagingEdgeRow, StartOutsideThePictureFindsNothingAndReadsNothing)
{
    Band(10);
    // A buffer of one row only: any read of another row or column would be caught by ASan.
    Picture tiny(4, 1);
    // The colour matches the band built from the fixture's picture, so no walk could stop early on
    // a colour change.
    tiny.fill(100, 120, 140);
    struct Start {
        int x, y;
    };
    // Column 4 is the first one past a picture four pixels wide.
    for (const Start s : {Start{-1, 0}, Start{4, 0}, Start{2, -1}, Start{100, 0}}) {
        EXPECT_EQ(edge::search_horz(cond, tiny.bits(), 4, tiny.stride, s.x, s.y, true, true).x, -1);
        EXPECT_EQ(edge::search_angle(cond, tiny.bits(), 4, 1, tiny.stride, s.x, s.y, true, 1.0, 0.0),
                  (point{-1, -1}));
    }
    for (const Start s : {Start{0, -1}, Start{0, 1}, Start{-2, 0}, Start{1, 50}}) {
        EXPECT_EQ(edge::search_vert(cond, tiny.bits(), 1, tiny.stride, s.x, s.y, true, true).y, -1);
    }
    // Without a band nothing is read either.
    align16 none;
    EXPECT_EQ(edge::search_horz(none, tiny.bits(), 4, tiny.stride, 1, 0, true, true).x, -1);
}

TEST(ImagingEnclosed, WhiteIsInsideAndNearBlackOutside)
{
    Picture pic(3, 1);
    pic.set(0, 0, 20, 20, 20);
    pic.set(1, 0, 255, 255, 255);
    pic.set(2, 0, 1, 1, 1);
    std::vector<unsigned char> mask(6 * 2, 0xAB);
    // Seed 20 with tolerance 30 gives limits of 0 and 50, by which white would be outside and 1
    // inside. The expected mask says the opposite, so white and near black follow their own rule,
    // ahead of the band.
    enclosed::binary(mask.data(), pic.bits(), 3, 1, pic.stride, 30, 0, 0);
    EXPECT_EQ(mask, (std::vector<unsigned char>{255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 0, 0}));
}

TEST(ImagingEnclosed, EachPixelFillsATwoByTwoBlock)
{
    Picture pic(3, 2, 4);
    pic.fill(50, 60, 70);
    pic.set(2, 0, 200, 60, 70);  // outside the band on blue
    pic.set(0, 1, 55, 65, 75);   // inside
    pic.set(1, 1, 0, 0, 255);    // outside
    // The mask is twice as wide and twice as high as the picture, and its rows are packed at 6
    // bytes even though the picture's rows are padded.
    std::vector<unsigned char> mask(6 * 4, 0xAB);
    enclosed::binary(mask.data(), pic.bits(), 3, 2, pic.stride, 10, 0, 0);
    // Picture pixel (2, 0) becomes columns 4 and 5 of mask rows 0 and 1.
    const std::vector<unsigned char> expected = {
        255, 255, 255, 255, 0, 0,  //
        255, 255, 255, 255, 0, 0,  //
        255, 255, 0,   0,   255, 255,  //
        255, 255, 0,   0,   255, 255,
    };
    EXPECT_EQ(mask, expected);
}

TEST(ImagingEnclosed, SeedOutsideThePictureLeavesTheMaskAlone)
{
    Picture pic(3, 2);
    pic.fill(50, 60, 70);
    std::vector<unsigned char> mask(6 * 4, 0xAB);
    // Column 3 is one past the last, row -1 lies above the picture, and a width of 0 leaves no
    // pixel to take a seed from.
    enclosed::binary(mask.data(), pic.bits(), 3, 2, pic.stride, 10, 3, 0);
    enclosed::binary(mask.data(), pic.bits(), 3, 2, pic.stride, 10, 0, -1);
    enclosed::binary(mask.data(), pic.bits(), 0, 2, pic.stride, 10, 0, 0);
    EXPECT_EQ(mask, std::vector<unsigned char>(mask.size(), 0xAB));
}

}  // namespace
