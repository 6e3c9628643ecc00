/*
 * Checks how an image converted to value, saturation and hue is read, adjusted, searched for edges
 * and written back. A test paints a small Picture, wraps its bytes in a dib view, builds an hls
 * from the view and compares single pixels with numbers worked out by hand. GreyImage and
 * SaturationStep build the common inputs, and a Mapping table supplies both the greys to paint and
 * the values expected after an adjustment. Adjustments change the image in place, so each table
 * gets a freshly built one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/dib.h"
#include "imaging/filter/hls.h"
#include "tests/imaging/picture.h"

using zel::imaging::dib;
using zel::imaging::filter::hls;

namespace {

// An HSV image of a picture whose blue, green and red are all `values[i]` (value = that grey).
hls GreyImage(const std::vector<int>& values, int width)
{
    // Rounds up, so 10 values at width 4 take (10 + 3) / 4 = 3 rows, and the two cells left over
    // stay black.
    const int height = static_cast<int>((values.size() + width - 1) / width);
    Picture pic(width, height);
    for (size_t i = 0; i < values.size(); ++i) {
        pic.set(static_cast<int>(i) % width, static_cast<int>(i) / width, values[i], values[i], values[i]);
    }
    dib view(pic.bits(), pic.width, pic.height, pic.stride);
    // The picture is destroyed on return, so the callers depend on the result not needing its
    // pixels any more.
    return hls(view);
}

// One input pixel in byte order and the expected result: v and s run from 0 to 255, h is in
// degrees.
struct Colour {
    int b, g, r;
    int v, s, h;
};

class ImagingHlsConvert : public ::testing::TestWithParam<Colour> {};

TEST_P(ImagingHlsConvert, ValueSaturationAndHue)
{
    const Colour c = GetParam();
    Picture pic(3, 1);
    // The pixel sits in the last column, and its alpha of 9 must not influence the three results.
    pic.set(2, 0, c.b, c.g, c.r, 9);
    dib view(pic.bits(), 3, 1, pic.stride);
    const hls img(view);
    EXPECT_EQ(img.Stride(), 64);
    EXPECT_EQ(img.Value(2, 0), c.v);
    EXPECT_EQ(img.Saturation(2, 0), c.s);
    EXPECT_EQ(img.Hue(2, 0), c.h);
}

// For {128, 0, 255} red is the largest channel, so the hue is 60 * (0 - 128) / 255 = -30.1, which
// a full turn brings to 329.9, entered as 330. Greys have no hue, and the table fixes it at 0.
INSTANTIATE_TEST_SUITE_P(Table, ImagingHlsConvert,
                         ::testing::Values(Colour{0, 0, 255, 255, 255, 0}, Colour{255, 0, 0, 255, 255, 240},
                                           Colour{0, 255, 0, 255, 255, 120}, Colour{128, 128, 128, 128, 0, 0},
                                           Colour{0, 0, 0, 0, 0, 0}, Colour{128, 0, 255, 255, 255, 330},
                                           Colour{255, 255, 0, 255, 255, 180}));

TEST(ImagingHls, PrimariesAndGreysComeBackExactly)
{
    const int colours[][3] = {{0, 0, 255},   {0, 255, 0},   {255, 0, 0},   {0, 255, 255},
                              {255, 0, 255}, {255, 255, 0}, {0, 0, 0},     {1, 1, 1},
                              {77, 77, 77},  {254, 254, 254}, {255, 255, 255}};
    const int n = static_cast<int>(std::size(colours));
    Picture pic(n, 2, 8);
    for (int i = 0; i < n; ++i) {
        // Row 0 stays black and the colours go into row 1, so a wrong step over the row padding
        // would show. The alpha of 3 must come back as 255.
        pic.set(i, 1, colours[i][0], colours[i][1], colours[i][2], 3);
    }
    dib view(pic.bits(), pic.width, pic.height, pic.stride);
    const hls img(view);
    Picture out(n, 2, 8, 0xCC);
    dib outView(out.bits(), out.width, out.height, out.stride);
    img.Save(outView);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out.at(i, 1)[0], colours[i][0]) << i;
        EXPECT_EQ(out.at(i, 1)[1], colours[i][1]) << i;
        EXPECT_EQ(out.at(i, 1)[2], colours[i][2]) << i;
        EXPECT_EQ(out.at(i, 1)[3], 255) << i;
    }
    // Padding after each row is not written.
    EXPECT_EQ(out.bytes[n * 4], 0xCC);
}

TEST(ImagingHls, SaveIntoAPictureOfAnotherSizeWritesNothing)
{
    hls img = GreyImage({10, 20, 30}, 3);
    Picture out(4, 1, 0, 0xCC);
    dib view(out.bits(), 4, 1, out.stride);
    img.Save(view);
    // Not even the three pixels that both sizes share may be written.
    EXPECT_EQ(out.bytes, std::vector<unsigned char>(16, 0xCC));
}

struct Mapping {
    int before, after;
};

// Table entry i is looked up in column i of row 0, so the image must be at least as wide as the
// table is long.
void ExpectValues(const hls& img, const std::vector<Mapping>& table)
{
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(img.Value(static_cast<int>(i), 0), table[i].after) << "value " << table[i].before;
    }
}

std::vector<int> Before(const std::vector<Mapping>& table)
{
    std::vector<int> v;
    for (const Mapping& m : table) {
        v.push_back(m.before);
    }
    return v;
}

TEST(ImagingHls, BrightnessScalesAndLimitsTheValue)
{
    // Results are limited to 255 and lose their fraction: 200 * 2 = 400 becomes 255, and below 3 *
    // 0.5 = 1.5 becomes 1.
    const std::vector<Mapping> doubled = {{100, 200}, {200, 255}, {0, 0}, {127, 254}};
    hls a = GreyImage(Before(doubled), 4);
    a.L(2.0f);
    ExpectValues(a, doubled);
    const std::vector<Mapping> halved = {{3, 1}, {255, 127}};
    hls b = GreyImage(Before(halved), 2);
    b.L(0.5f);
    ExpectValues(b, halved);
}

TEST(ImagingHls, SaturationScalesAndLimits)
{
    Picture pic(2, 1);
    pic.set(0, 0, 0, 0, 255);      // S 255
    pic.set(1, 0, 200, 150, 100);  // S 127
    dib view(pic.bits(), 2, 1, pic.stride);
    hls img(view);
    // (200 - 100) / 200 * 255 = 127.5 is held as 127. The result after scaling builds on that: 127
    // * 1.5 = 190.5, cut to 190.
    ASSERT_EQ(img.Saturation(1, 0), 127);
    img.S(1.5f);
    EXPECT_EQ(img.Saturation(0, 0), 255);
    EXPECT_EQ(img.Saturation(1, 0), 190);
}

TEST(ImagingHls, ContrastStretchesBetweenLowAndHigh)
{
    // Inside the range the result is (v - 50) * 255 / 50 without its fraction: 75 gives 127.5, so
    // 127, and 60 gives 51. Values outside end at 0 or 255.
    const std::vector<Mapping> table = {{50, 0}, {75, 127}, {100, 255}, {20, 0}, {220, 255}, {60, 51}};
    hls img = GreyImage(Before(table), 6);
    img.Contrast(50.0f, 100.0f);
    ExpectValues(img, table);
}

TEST(ImagingHls, ContrastWithEqualLowAndHighIsAStep)
{
    // With low equal to high the stretch would divide by zero, so the limit itself decides: 79
    // goes to 0 and 80 already to 255.
    const std::vector<Mapping> table = {{79, 0}, {80, 255}, {200, 255}, {0, 0}};
    hls img = GreyImage(Before(table), 4);
    img.Contrast(80.0f, 80.0f);
    ExpectValues(img, table);
}

TEST(ImagingHls, ShadingPullsFarValuesTowardTheMode)
{
    // Mostly 100: lo 90, hi 110.
    std::vector<int> values(40, 100);
    // A value outside the band keeps half its distance to the nearer end: 80 gives 90 - 5 = 85,
    // and 255 gives 110 + 72.5, cut to 182. Values on or inside the ends stay.
    const std::vector<Mapping> probes = {{80, 85}, {130, 120}, {90, 90}, {110, 110}, {95, 95}, {0, 45}, {255, 182}};
    for (size_t i = 0; i < probes.size(); ++i) {
        values[i] = probes[i].before;
    }
    hls img = GreyImage(values, 8);
    img.Average2(0.5f, 0.5f);
    ExpectValues(img, probes);
    EXPECT_EQ(img.Value(7, 4), 100);

    hls same = GreyImage(values, 8);
    // A factor of 1 keeps the whole distance, so the image must come through unchanged.
    same.Average2(1.0f, 1.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(same.Value(static_cast<int>(i % 8), static_cast<int>(i / 8)), values[i]);
    }
}

TEST(ImagingHls, ShadingModeTiesGoToTheValueThatReachedTheCountFirst)
{
    // 5 and 233 both appear three times; 233 gets there first. Its band is 210..256, so 0 is
    // pulled up to 105 and nothing is above it.
    hls img = GreyImage({233, 5, 233, 5, 233, 5, 0, 255}, 8);
    // The first factor acts below the band and the second above it. The band ends fit a tenth
    // either side of the mode, rounded: 209.7 to 210 and 256.3 to 256.
    img.Average2(0.5f, 0.0f);
    EXPECT_EQ(img.Value(0, 0), 233);
    EXPECT_EQ(img.Value(1, 0), 107);  // (5 - 210) * 0.5 + 210 = 107.5
    EXPECT_EQ(img.Value(6, 0), 105);
    EXPECT_EQ(img.Value(7, 0), 255);

    // Mode 5: band 5..6.
    hls small = GreyImage({5, 5, 4, 7, 9}, 5);
    // A factor of 0 drops the distance, so 4 lands on the lower end and both 7 and 9 on the upper.
    small.Average2(0.0f, 0.0f);
    EXPECT_EQ(small.Value(2, 0), 5);
    EXPECT_EQ(small.Value(3, 0), 6);
    EXPECT_EQ(small.Value(4, 0), 6);
}

// A picture with a saturation step: grey to the left of column `edge`, red from it on.
hls SaturationStep(int width, int height, int edge)
{
    Picture pic(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x < edge) {
                // Both halves have the value 200 and differ in saturation, 0 against 255, so an
                // edge search on the value has nothing to find here.
                pic.set(x, y, 200, 200, 200);
            } else {
                pic.set(x, y, 0, 0, 200);
            }
        }
    }
    dib view(pic.bits(), width, height, pic.stride);
    return hls(view);
}

TEST(ImagingHlsEdge, SnapsToTheNearestChange)
{
    const hls img = SaturationStep(20, 15, 10);
    int x = 7, y = 7;
    // The last argument selects saturation (true) or value (false). On success x and y are
    // overwritten with the edge, here 3 columns away and within the range of 5.
    EXPECT_TRUE(img.Edge(x, y, 5, 30.0f, true));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 7);
    // The value does not change across the step.
    x = 7;
    y = 7;
    EXPECT_FALSE(img.Edge(x, y, 5, 30.0f, false));
    EXPECT_EQ(x, 7);
}

TEST(ImagingHlsEdge, UniformPictureFindsNothing)
{
    const hls img = GreyImage(std::vector<int>(64, 90), 8);
    int x = 3, y = 4;
    // Even at threshold 0 a difference of 0 must not count as an edge.
    EXPECT_FALSE(img.Edge(x, y, 10, 0.0f, true));
    EXPECT_FALSE(img.Edge(x, y, 10, 0.0f, false));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST(ImagingHlsEdge, RayEndsAtTheBorderOrAfterItsRange)
{
    const hls img = SaturationStep(20, 5, 10);
    float x = 7.0f, y = 2.0f;
    img.Edge(x, y, 1.0f, 0.0f, 2.0f, 30.0f, true);  // two steps reach column 9 only
    EXPECT_EQ(x, 7.0f);
    // The failed search left x at 7, so three steps from there reach column 10.
    img.Edge(x, y, 1.0f, 0.0f, 3.0f, 30.0f, true);
    EXPECT_EQ(x, 10.0f);
    x = 7.0f;
    img.Edge(x, y, 0.0f, -1.0f, 100.0f, 30.0f, true);  // up and out of the picture
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 2.0f);
}

TEST(ImagingHlsEdge, StartOutsideThePictureFindsNothing)
{
    const hls img = SaturationStep(20, 5, 10);
    // The starts lie left, right, below and above the 20 x 5 picture. From (-1, 2) a ray to the
    // right would enter it and meet the step at column 10 within 30 steps, so the start itself has
    // to be rejected.
    for (const auto& [sx, sy] : {std::pair{-1, 2}, std::pair{20, 2}, std::pair{3, 5}, std::pair{3, -7}}) {
        int x = sx, y = sy;
        EXPECT_FALSE(img.Edge(x, y, 30, 10.0f, true));
        EXPECT_EQ(x, sx);
        EXPECT_EQ(y, sy);
        float fx = static_cast<float>(sx), fy = static_cast<float>(sy);
        img.Edge(fx, fy, 1.0f, 0.0f, 30.0f, 10.0f, true);
        EXPECT_EQ(fx, static_cast<float>(sx));
    }
    const hls empty;
    int x = 0, y = 0;
    EXPECT_FALSE(empty.Edge(x, y, 3, 1.0f, true));
}

}  // namespace
