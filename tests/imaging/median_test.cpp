/*
 * Checks the 3 x 3, 5 x 5 and 7 x 7 median filters, and the tiling step that smooths the seams of
 * a picture with a median. Small windows with known medians pin down the result, and the faster
 * forms are then compared byte for byte with the plain _cpp forms on random, tied and binary
 * pictures. Destinations are often prefilled with a marker, so that a write outside the pixels, or
 * one made by a call that should be refused, becomes visible. The tiling tests build their
 * expected strip with the plain 5 x 5 form, so they depend on that form being right.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "imaging/dib.h"
#include "imaging/filter/median.h"
#include "imaging/filter/tiling.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging::filter;
using zel::imaging::dib;

namespace median_test {

namespace {

using Median = void (*)(unsigned char*, unsigned char*, int, int, int);

TEST(ImagingMedian, NineValuesGiveTheirMiddleChannelByChannel)
{
    const int values[9] = {9, 1, 8, 2, 7, 3, 6, 4, 5};
    for (Median m : {median3x3s, median3x3s_cpp}) {
        Picture src(3, 3);
        for (int i = 0; i < 9; ++i) {
            // Blue holds the example; green and red the same values in other orders.
            src.set(i % 3, i / 3, values[i], values[8 - i], values[(i + 4) % 9], 0);
        }
        // The corner gets a green of 200 that the border check can recognise. The medians stay at
        // 5: in green 200 replaces 9, also above the middle, and red becomes 1, 3, 4, 5, 5, 6, 7,
        // 8, 9.
        src.set(2, 2, 5, 200, 5, 0);
        Picture dst(3, 3);
        m(dst.bits(), src.bits(), 3, 3, src.stride);
        EXPECT_EQ(dst.at(1, 1)[0], 5);
        EXPECT_EQ(dst.at(1, 1)[1], 5);
        EXPECT_EQ(dst.at(1, 1)[2], 5);
        EXPECT_EQ(dst.at(1, 1)[3], 255);
        // Border pixels are copied with alpha 255.
        EXPECT_EQ(dst.at(2, 2)[1], 200);
        EXPECT_EQ(dst.at(2, 2)[3], 255);
    }
}

TEST(ImagingMedian, ChannelsAreTakenSeparately)
{
    // Blue is 255 in pixels 0-4, green in pixels 3 and 5-8, red only in pixel 3: the median
    // (255, 255, 0) is a colour no pixel of the window has.
    Picture src(3, 3);
    for (int i = 0; i < 9; ++i) {
        // Blue and green are each set in five of nine pixels, the smallest majority, so one
        // miscounted pixel would turn their median to 0.
        src.set(i % 3, i / 3, i <= 4 ? 255 : 0, (i == 3 || i >= 5) ? 255 : 0, i == 3 ? 200 : 0);
    }
    for (int n = 0; n < 2; ++n) {
        Picture dst(3, 3);
        (n == 0 ? median3x3s : median3x3s_cpp)(dst.bits(), src.bits(), 3, 3, src.stride);
        EXPECT_EQ(dst.at(1, 1)[0], 255);
        EXPECT_EQ(dst.at(1, 1)[1], 255);
        EXPECT_EQ(dst.at(1, 1)[2], 0);
    }
}

struct Shape {
    int width, height, padding;
};

class ImagingMedianExact : public ::testing::TestWithParam<Shape> {};

TEST_P(ImagingMedianExact, NetworksAgreeWithTheCountingSort)
{
    const Shape s = GetParam();
    // Few distinct values give many ties, the hard case for a selection network.
    for (uint32_t seed : {1u, 2u}) {
        Picture src = Picture::random(s.width, s.height, seed * 77 + s.width, s.padding);
        // The second round reduces every byte to 0, 100 or 200.
        if (seed == 2) {
            for (auto& b : src.bytes) {
                b = static_cast<unsigned char>(b % 3 * 100);
            }
        }
        const std::array<std::pair<int, Median>, 3> sizes = {
            std::pair{3, &median3x3s_cpp}, std::pair{5, &median5x5s_cpp}, std::pair{7, &median7x7s_cpp}};
        for (const auto& [n, cpp] : sizes) {
            // Both destinations start with the same marker, so comparing whole buffers also
            // catches a write into the row padding by one form alone.
            Picture fast(s.width, s.height, s.padding, 0xEE);
            Picture plain(s.width, s.height, s.padding, 0xEE);
            median(fast.bits(), src.bits(), s.width, s.height, src.stride, n);
            cpp(plain.bits(), src.bits(), s.width, s.height, src.stride);
            ASSERT_EQ(fast.bytes, plain.bytes) << "n " << n << " seed " << seed;
        }
        // The 3 x 3 form is also called directly, besides being reached through median with n = 3.
        Picture three(s.width, s.height, s.padding, 0xEE);
        Picture plain(s.width, s.height, s.padding, 0xEE);
        median3x3s(three.bits(), src.bits(), s.width, s.height, src.stride);
        median3x3s_cpp(plain.bits(), src.bits(), s.width, s.height, src.stride);
        ASSERT_EQ(three.bytes, plain.bytes);
    }
}

// 7 x 7 is the smallest picture with a full 7 x 7 window, which exists at its centre pixel alone.
// The other shapes vary width, height and padding.
INSTANTIATE_TEST_SUITE_P(OddSizes, ImagingMedianExact,
                         ::testing::Values(Shape{7, 7, 0}, Shape{9, 8, 4}, Shape{13, 11, 0}, Shape{37, 9, 12},
                                           Shape{101, 12, 0}));

TEST(ImagingMedian, WindowMedianOfTheCountingSort)
{
    // The 5 x 5 and 7 x 7 medians of a window holding 0 ... n*n-1 in scrambled order.
    for (int n : {5, 7}) {
        Picture src(n, n);
        for (int i = 0; i < n * n; ++i) {
            // 17 shares no factor with 25 or 49, so each value from 0 to n * n - 1 occurs exactly
            // once and the median is 12 or 24. Green doubles the values and red reverses their
            // order, which gives 24 and 243 for n = 5.
            const int v = (i * 17) % (n * n);
            src.set(i % n, i / n, v, 2 * v, 255 - v);
        }
        Picture dst(n, n);
        median(dst.bits(), src.bits(), n, n, src.stride, n);
        // The picture is as large as the window, so the centre is the one pixel with a full
        // window.
        const int c = n / 2;
        EXPECT_EQ(dst.at(c, c)[0], n * n / 2) << n;
        EXPECT_EQ(dst.at(c, c)[1], n * n / 2 * 2) << n;
        EXPECT_EQ(dst.at(c, c)[2], 255 - n * n / 2) << n;
    }
}

TEST(ImagingMedian, NarrowPicturesAreCopiedWithOpaqueAlpha)
{
    // The 8 is the seed, so the rows have no padding. At width 2 not even the 3 x 3 window fits,
    // and each pixel counts as border.
    Picture src = Picture::random(2, 5, 8);
    for (int n : {3, 5, 7}) {
        Picture dst(2, 5);
        median(dst.bits(), src.bits(), 2, 5, src.stride, n);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(dst.at(x, y)[0], src.at(x, y)[0]);
                EXPECT_EQ(dst.at(x, y)[2], src.at(x, y)[2]);
                EXPECT_EQ(dst.at(x, y)[3], 255);
            }
        }
    }
}

TEST(ImagingMedian, UnhandledSizesAndBadPicturesLeaveTheDestinationAlone)
{
    Picture src = Picture::random(12, 12, 3);
    struct Call {
        const char* name;
        int width, height, stride, n;
    };
    // Each entry breaks one condition: a size other than 3, 5 or 7, an empty picture, or a stride
    // of 40 where 12 pixels need 48 bytes.
    const Call calls[] = {
        {"size 9", 12, 12, src.stride, 9}, {"size 4", 12, 12, src.stride, 4},  {"size 0", 12, 12, src.stride, 0},
        {"width 0", 0, 12, src.stride, 3}, {"height 0", 12, 0, src.stride, 3}, {"short stride", 12, 12, 40, 5},
    };
    for (const Call& c : calls) {
        Picture dst(12, 12, 0, 0xAB);
        median(dst.bits(), src.bits(), c.width, c.height, c.stride, c.n);
        EXPECT_EQ(dst.bytes, std::vector<unsigned char>(dst.bytes.size(), 0xAB)) << c.name;
    }
    Picture dst(12, 12, 0, 0xAB);
    // The plain and the direct form must refuse bad input themselves, since these calls bypass
    // median. A stride of 47 is one byte short.
    median7x7s_cpp(dst.bits(), src.bits(), 12, 12, 47);
    median3x3s(dst.bits(), nullptr, 12, 12, src.stride);
    EXPECT_EQ(dst.bytes, std::vector<unsigned char>(dst.bytes.size(), 0xAB));
}

TEST(ImagingTiling, SmoothsAStripAroundEachSeam)
{
    const Picture original = Picture::random(100, 80, 21);
    Picture pic = original;
    dib view(pic.bits(), pic.width, pic.height, pic.stride);
    const std::array<int, 1> columns = {40};
    const std::array<int, 1> rows = {50};
    // A strip reaches 30 pixels to each side of its seam: column 40 gives columns 10 to 69, and
    // row 50 gives rows 20 to 79.
    tiling().Run(view, columns, rows);
    // Outside both strips nothing changes.
    EXPECT_EQ(std::vector<unsigned char>(pic.at(0, 0), pic.at(10, 0)),
              std::vector<unsigned char>(original.at(0, 0), original.at(10, 0)));
    // Columns 70 to 99 lie right of the vertical strip, and row 5 lies above the horizontal one.
    EXPECT_EQ(std::vector<unsigned char>(pic.at(70, 5), pic.at(100, 5) - 0),
              std::vector<unsigned char>(original.at(70, 5), original.at(100, 5) - 0));
    // The strip's middle is the 5 x 5 median of the strip.
    Picture strip(60, 80);
    for (int y = 0; y < 80; ++y) {
        // 240 bytes are the 60 pixels of the strip. They come from the original, because pic has
        // already been smoothed.
        std::copy(original.at(10, y), original.at(10, y) + 240, strip.at(0, y));
    }
    Picture expected(60, 80);
    median5x5s_cpp(expected.bits(), strip.bits(), 60, 80, strip.stride);
    for (int x = 0; x < 60; ++x) {
        // Row 5 is above the horizontal strip, so the vertical pass alone has changed it. The
        // outer two columns on each side match as well, because the strip is filtered as a picture
        // of its own and its border is copied.
        ASSERT_EQ(pic.at(10 + x, 5)[1], expected.at(x, 5)[1]) << x;
        ASSERT_EQ(pic.at(10 + x, 5)[3], 255);
    }
    // The horizontal strip covers rows 20 to 79.
    EXPECT_EQ(pic.at(5, 19)[3], original.at(5, 19)[3]);
    // Column 5 is outside the vertical strip, so its alpha can only come from the horizontal pass.
    EXPECT_EQ(pic.at(5, 20)[3], 255);
}

TEST(ImagingTiling, SeamsNearerThanTheStripToABorderAreSkipped)
{
    const Picture original = Picture::random(90, 70, 22);
    Picture pic = original;
    dib view(pic.bits(), pic.width, pic.height, pic.stride);
    // In a width of 90, column 29 has too little room on the left and 61 leaves 29 pixels on the
    // right; 0 and 200 are on or beyond the border. The rows repeat this for a height of 70.
    const std::array<int, 4> columns = {0, 29, 61, 200};
    const std::array<int, 4> rows = {-5, 10, 41, 70};
    tiling().Run(view, columns, rows);
    EXPECT_EQ(pic.bytes, original.bytes);
    // Seams exactly 30 pixels inside are served, and stay within the picture.
    const std::array<int, 2> edges = {30, 60};
    const std::array<int, 2> edgeRows = {30, 40};
    tiling().Run(view, edges, edgeRows);
    EXPECT_NE(pic.bytes, original.bytes);
}

}  // namespace

namespace {

// By the 0-1 principle a min/max network that is right for every window of 0s and 1s is right
// for every window. Four rows of three-column blocks hold all 4096 such patterns, so both rows
// of the two-row 3 x 3 form see every window.
TEST(ImagingMedian, EveryBinaryThreeByThreeWindow)
{
    const int patterns = 1 << 12;
    Picture src(patterns * 3, 4);
    for (int m = 0; m < patterns; ++m) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Bit r * 3 + c of the pattern is the cell in row r, column c: m = 5 sets columns
                // 0 and 2 of row 0. At the block's middle column, output row 1 sees bits 0 to 8
                // and output row 2 sees bits 3 to 11, so each takes on all 512 windows.
                const int bit = (m >> (r * 3 + c)) & 1;
                // Green holds the inverse pattern and red the same one at 200, so a mix-up between
                // channels changes the result.
                src.set(m * 3 + c, r, bit * 255, (1 - bit) * 255, bit * 200, 0);
            }
        }
    }
    Picture fast(src.width, 4), plain(src.width, 4);
    median3x3s(fast.bits(), src.bits(), src.width, 4, src.stride);
    median3x3s_cpp(plain.bits(), src.bits(), src.width, 4, src.stride);
    EXPECT_EQ(fast.bytes, plain.bytes);
}

}  // namespace

}  // namespace median_test
