/*
 * Checks pixel filters against small tables and formulas worked out in the tests: grey conversion,
 * YCrCb there and back, block copy, bilinear scaling and painted noise. Picture pixels are four
 * bytes in the order blue, green, red, alpha, while grey planes hold one byte a pixel in rows
 * without padding. Buffers filled with 0xEE or 0xAB beforehand show bytes that must stay
 * untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "imaging/filter/bilinear.h"
#include "imaging/filter/color.h"
#include "imaging/filter/copy.h"
#include "imaging/filter/monotone.h"
#include "imaging/filter/noise.h"
#include "imaging/filter/ycrcb.h"
#include "tests/imaging/picture.h"

using namespace zel::imaging::filter;

namespace {

// monotone truncates each weighted channel before adding, monotone8 only the finished sum. For
// 200, 150, 100 the parts are 22.9, 87.99 and 29.9: truncated first they give 22 + 87 + 29 = 138,
// added first 140.8 and so 140. White gives 254 and 255 for the same reason.
struct Grey {
    int b, g, r;
    int monotone, monotone8;
};

class ImagingGreyTable : public ::testing::TestWithParam<Grey> {};

TEST_P(ImagingGreyTable, BothFormsOfTheGreyValue)
{
    const Grey c = GetParam();
    // 21 pixels: the vector part and the tail of every row both see the colour.
    Picture src(21, 2, 4);
    src.fill(c.b, c.g, c.r, 77);
    Picture grey(21, 2, 4);
    monotone(grey.bits(), src.bits(), 21, 2, src.stride);
    std::vector<unsigned char> plane(21 * 2, 0xEE);
    monotone8(plane.data(), src.bits(), 21, 2, src.stride);
    for (int x : {0, 5, 16, 20}) {
        EXPECT_EQ(grey.at(x, 1)[0], c.monotone) << x;
        EXPECT_EQ(grey.at(x, 1)[1], c.monotone) << x;
        EXPECT_EQ(grey.at(x, 1)[2], c.monotone) << x;
        EXPECT_EQ(grey.at(x, 1)[3], 77) << x;
        // Reads the second row, which starts at byte 21 of the packed plane, so a wrong step from
        // row to row would show.
        EXPECT_EQ(plane[21 + x], c.monotone8) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ImagingGreyTable,
                         ::testing::Values(Grey{0, 0, 255, 76, 76}, Grey{0, 255, 0, 149, 149},
                                           Grey{255, 0, 0, 29, 29}, Grey{255, 255, 255, 254, 255},
                                           Grey{200, 150, 100, 138, 140}, Grey{0, 0, 0, 0, 0}));

TEST(ImagingGrey, VectorAndTailAgreeWithTheDefinitionOnEveryWidth)
{
    // Widths 1 to 40 leave every possible remainder after steps of 4, 8 or 16 pixels, including
    // rows too short for a single vector.
    for (int w = 1; w <= 40; ++w) {
        Picture src = Picture::random(w, 3, 500 + w, 8);
        Picture grey(w, 3, 8, 0xEE);
        std::vector<unsigned char> plane(w * 3), planefz(w * 3);
        monotone(grey.bits(), src.bits(), w, 3, src.stride);
        monotone8(plane.data(), src.bits(), w, 3, src.stride);
        monotone8fz(planefz.data(), src.bits(), w, 3, src.stride);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = src.at(x, y);
                const float b = p[0], g = p[1], r = p[2];
                const int one = static_cast<int>(0.114478f * b) + static_cast<int>(0.298912f * r) +
                                static_cast<int>(0.586611f * g);
                // The order of the additions is part of the definition: floats added in another
                // order can round differently and land on the other side of a whole number.
                const float sum = 0.298912f * r + 0.586611f * g + 0.114478f * b;
                const int eight = static_cast<int>(sum);
                ASSERT_EQ(grey.at(x, y)[0], one) << w << " " << x;
                ASSERT_EQ(grey.at(x, y)[3], p[3]);
                ASSERT_EQ(plane[y * w + x], eight) << w << " " << x;
                // The fz form differs only at zero, which it raises to one.
                ASSERT_EQ(planefz[y * w + x], eight == 0 ? 1 : eight);
            }
            for (int pad = w * 4; pad < src.stride; ++pad) {
                ASSERT_EQ(grey.bytes[y * src.stride + pad], 0xEE);
            }
        }
    }
}

TEST(ImagingGrey, NoZeroFormWritesOneForBlackAndThePlaneBack)
{
    Picture src(17, 1);
    src.fill(0, 0, 0);
    std::vector<unsigned char> plane(17, 0);
    monotone8fz(plane.data(), src.bits(), 17, 1, src.stride);
    EXPECT_EQ(plane, std::vector<unsigned char>(17, 1));
    // One value unlike its neighbours shows that the expansion to four bytes keeps each pixel in
    // its column.
    plane[3] = 7;
    Picture back(17, 1, 4, 0xEE);
    monotone32(back.bits(), plane.data(), 17, 1, back.stride);
    EXPECT_EQ(back.at(3, 0)[0], 7);
    EXPECT_EQ(back.at(3, 0)[1], 7);
    EXPECT_EQ(back.at(3, 0)[2], 7);
    EXPECT_EQ(back.at(3, 0)[3], 255);
    EXPECT_EQ(back.bytes[17 * 4], 0xEE);
}

TEST(ImagingGrey, BadPicturesAreLeftAlone)
{
    Picture src = Picture::random(8, 2, 1);
    Picture dst(8, 2, 0, 0xAB);
    monotone(dst.bits(), src.bits(), 0, 2, src.stride);
    // Eight pixels need 32 bytes, so a stride of 31 is one too short.
    monotone(dst.bits(), src.bits(), 8, 2, 31);
    monotone8(dst.bits(), src.bits(), 8, -1, src.stride);
    monotone32(dst.bits(), nullptr, 8, 2, src.stride);
    EXPECT_EQ(dst.bytes, std::vector<unsigned char>(dst.bytes.size(), 0xAB));
}

struct YCbCr {
    int b, g, r;
    int y, cb, cr;
};

class ImagingYcrcbTable : public ::testing::TestWithParam<YCbCr> {};

TEST_P(ImagingYcrcbTable, ForwardAndBack)
{
    const YCbCr c = GetParam();
    Picture src(1, 1);
    src.set(0, 0, c.b, c.g, c.r, 10);
    Picture e(1, 1);
    argb_ycrcb_cpp(e.bits(), src.bits(), 1, 1, src.stride);
    // The encoded pixel is stored as Cr, Cb, Y and a zero byte, so the source alpha of 10 is lost.
    EXPECT_EQ(e.at(0, 0)[0], c.cr);
    EXPECT_EQ(e.at(0, 0)[1], c.cb);
    EXPECT_EQ(e.at(0, 0)[2], c.y);
    EXPECT_EQ(e.at(0, 0)[3], 0);
}

// White and black have no colour of their own, so both colour parts sit at the midpoint of 128.
INSTANTIATE_TEST_SUITE_P(Table, ImagingYcrcbTable,
                         ::testing::Values(YCbCr{255, 255, 255, 255, 128, 128}, YCbCr{0, 0, 0, 0, 128, 128},
                                           YCbCr{0, 0, 255, 76, 85, 255}, YCbCr{255, 0, 0, 29, 255, 107}));

TEST(ImagingYcrcb, WhiteAndBlackComeBackExactly)
{
    Picture src(2, 1);
    src.set(0, 0, 255, 255, 255, 3);
    src.set(1, 0, 0, 0, 0, 3);
    Picture e(2, 1), back(2, 1);
    argb_ycrcb_cpp(e.bits(), src.bits(), 2, 1, src.stride);
    ycrcb_argb_cpp(back.bits(), e.bits(), 2, 1, src.stride);
    // Decoding sets alpha to 255, since encoding did not keep the 3 from the source.
    const std::vector<unsigned char> expected = {255, 255, 255, 255, 0, 0, 0, 255};
    EXPECT_EQ(back.bytes, expected);

    zel::imaging::dib view(src.bits(), 2, 1, src.stride);
    // The object built from a view and saved again must give the same bytes as the two direct
    // calls above.
    const ycrcb img(view);
    Picture saved(2, 1);
    zel::imaging::dib out(saved.bits(), 2, 1, saved.stride);
    img.Save(out);
    EXPECT_EQ(saved.bytes, expected);
}

TEST(ImagingCopy, MovesExactlyTheBlock)
{
    Picture src = Picture::random(4, 4, 11, 4);
    Picture dst(3, 3, 8, 0xAB);
    // Copies a 2 x 2 block from (1, 1) of the source to the destination's origin. The third
    // column, the third row and the padding have to keep their 0xAB.
    copy(dst.bits(), 3, 3, dst.stride, src.bits(), 4, 4, src.stride, 0, 0, 1, 1, 2, 2);
    Picture expected(3, 3, 8, 0xAB);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::copy(src.at(1 + x, 1 + y), src.at(1 + x, 1 + y) + 4, expected.at(x, y));
        }
    }
    EXPECT_EQ(dst.bytes, expected.bytes);
}

TEST(ImagingCopyDeathTest, BlockOutsideEitherBufferIsCaughtInDebugBuilds)
{
    Picture src = Picture::random(4, 4, 11);
    Picture dst(3, 3, 0, 0xAB);
    // Column 2 plus a width of 2 ends at 4, past the three columns of the destination. The next
    // call overruns the source in the same way, and the last starts at column -1.
    EXPECT_DEBUG_DEATH(copy(dst.bits(), 3, 3, dst.stride, src.bits(), 4, 4, src.stride, 2, 0, 0, 0, 2, 2),
                       "inside both buffers");
    EXPECT_DEBUG_DEATH(copy(dst.bits(), 3, 3, dst.stride, src.bits(), 4, 4, src.stride, 0, 0, 3, 3, 2, 2),
                       "inside both buffers");
    EXPECT_DEBUG_DEATH(copy(dst.bits(), 3, 3, dst.stride, src.bits(), 4, 4, src.stride, -1, 0, 0, 0, 1, 1),
                       "inside both buffers");
    // A block of no pixels is simply nothing to copy.
    copy(dst.bits(), 3, 3, dst.stride, src.bits(), 4, 4, src.stride, 0, 0, 0, 0, 0, 5);
    // In debug builds the calls above die in a child process; with NDEBUG set the macro simply
    // runs them here. The untouched buffer therefore also shows that blocks out of range copy
    // nothing in such builds.
    EXPECT_EQ(dst.bytes, std::vector<unsigned char>(dst.bytes.size(), 0xAB));
}

TEST(ImagingBilinear, ScaleOneCopiesAndEnlargingBlendsWithBlackPastTheEdge)
{
    Picture src = Picture::random(5, 3, 12);
    Picture same(5, 3);
    bilinear(same.bits(), 5, 3, same.stride, src.bits(), 5, 3, src.stride, 1.0f);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(same.at(x, y)[ch], src.at(x, y)[ch]);
            }
            EXPECT_EQ(same.at(x, y)[3], 255);
        }
    }
    Picture two(2, 1);
    two.fill(100, 100, 100);
    Picture wide(4, 1);
    bilinear_cpp(wide.bits(), 4, 1, wide.stride, two.bits(), 2, 1, two.stride, 2.0f);
    for (int x = 0; x < 4; ++x) {
        // Target column x samples the source at x / 2. Column 3 falls at 1.5, halfway between the
        // last pixel and the black beyond it, which gives 50.
        EXPECT_EQ(wide.at(x, 0)[0], x == 3 ? 50 : 100) << x;
    }
    // Positions past the source read as black instead of outside the buffer.
    Picture far(6, 1, 0, 0xAB);
    bilinear_cpp(far.bits(), 6, 1, far.stride, two.bits(), 2, 1, two.stride, 1.0f);
    EXPECT_EQ(far.at(5, 0)[0], 0);
    EXPECT_EQ(far.at(5, 0)[3], 255);
}

TEST(ImagingNoise, PaintsOnlyTheFixedPixelForACountOfZero)
{
    Picture pic(12, 10);
    noise_cpp(pic.bits(), 12, 10, pic.stride, 0);
    Picture expected(12, 10);
    // Even a count of zero paints pixel (8, 8) red, so a picture needs at least nine columns and
    // nine rows.
    expected.set(8, 8, 0, 0, 255, 255);
    EXPECT_EQ(pic.bytes, expected.bytes);
}

TEST(ImagingNoise, PaintsRedPixelsAndLeavesTheProcessGeneratorAlone)
{
    std::srand(42);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(42);
    // Reseeding and drawing once puts the generator just before the second number. If noise_cpp
    // drew from std::rand or reseeded it, the check after the call would most likely see another
    // value.
    EXPECT_EQ(std::rand(), first);
    Picture pic(16, 16);
    noise_cpp(pic.bits(), 16, 16, pic.stride, 200);
    EXPECT_EQ(std::rand(), second);
    int red = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const unsigned char* p = pic.at(x, y);
            // Alpha tells painted pixels from untouched ones.
            if (p[3] == 255) {
                EXPECT_EQ(p[2], 255);
                EXPECT_EQ(p[0], 0);
                ++red;
            } else {
                EXPECT_EQ(p[2], 0);
            }
        }
    }
    // The fixed pixel alone would give one, so a higher count proves that the requested noise was
    // painted too.
    EXPECT_GT(red, 1);
    // Too small for the fixed pixel: left alone.
    Picture small(8, 9, 0, 0xAB);
    noise_cpp(small.bits(), 8, 9, small.stride, 5);
    EXPECT_EQ(small.bytes, std::vector<unsigned char>(small.bytes.size(), 0xAB));
}

TEST(ImagingColourMean, ReturnsZero)
{
    Picture pic = Picture::random(3, 3, 2);
    EXPECT_EQ(color24(pic.bits(), 3, 3, pic.stride), 0u);
    EXPECT_EQ(color32(pic.bits(), 3, 3, pic.stride), 0u);
}

}  // namespace
