/*
 * Checks the memory layout of an image that keeps red, green and blue in separate planes, and the
 * copies between it and interleaved dib pixels. The layout tests compare stride, plane size and
 * plane addresses with fixed numbers. The copy tests then rely on that layout, indexing a plane as
 * row * stride + column.
 */
#include <gtest/gtest.h>

#include "imaging/image.h"
#include "tests/imaging/picture.h"

using zel::imaging::dib;
using zel::imaging::image;

namespace {

// A stride of 0 asks for one derived from the width.
struct StrideCase {
    int width, height, stride;
    int expectedStride;
};

class ImagingImageStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(ImagingImageStride, CreateRoundsTheStrideAndAllocatesThreePlanes)
{
    const StrideCase c = GetParam();
    image img;
    img.Create(c.width, c.height, c.stride);
    EXPECT_EQ(img.Stride(), c.expectedStride);
    EXPECT_EQ(img.Width(), c.width);
    EXPECT_EQ(img.Dimension(), c.expectedStride * c.height);
    // Three planes back to back: the last byte of plane 2 is writable (ASan checks the block).
    if (img.Dimension() > 0) {
        EXPECT_EQ(img.Dimension(2) - img.Dimension(0), 2 * img.Dimension());
        // For 17 x 5 a plane has 160 bytes, and offset 159 is column 31 of row 4, which the next
        // line reads back by coordinates.
        img.Dimension(2)[img.Dimension() - 1] = 7;
        EXPECT_EQ(img.Dimension(2, c.expectedStride - 1, c.height - 1), 7);
    }
}

// A derived stride is the width rounded up to a multiple of 16, so 33 gives 48, while a given
// stride of 40 is kept although it is no such multiple.
INSTANTIATE_TEST_SUITE_P(Table, ImagingImageStride,
                         ::testing::Values(StrideCase{17, 5, 0, 32}, StrideCase{16, 5, 0, 16},
                                           StrideCase{17, 5, 40, 40}, StrideCase{1, 1, 0, 16},
                                           StrideCase{33, 2, 0, 48}));

TEST(ImagingImage, SeventeenWideHoldsFourHundredEightyBytes)
{
    image img(17, 5, 0);
    EXPECT_EQ(img.Stride(), 32);
    EXPECT_EQ(3 * img.Dimension(), 480);
}

TEST(ImagingImage, PlaneAddressesAndElements)
{
    image img(10, 4, 16);
    EXPECT_EQ(img.Dimension(2) - img.Dimension(0), 128);
    EXPECT_EQ(img.R(), img.Dimension(0));
    EXPECT_EQ(img.G(), img.Dimension(1));
    EXPECT_EQ(img.B(), img.Dimension(2));
    // Offset 57 in the green plane is column 9 of row 3.
    img.G()[16 * 3 + 9] = 42;
    EXPECT_EQ(img.Dimension(1, 9, 3), 42);
}

TEST(ImagingImage, ReleaseEmptiesTheImage)
{
    image img(17, 5, 0);
    img.Release();
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.Height(), 0);
    EXPECT_EQ(img.Stride(), 0);
    EXPECT_EQ(img.Dimension(), 0);
}

TEST(ImagingImage, CopySplitsPixelsIntoRedGreenBluePlanes)
{
    Picture pic(2, 1);
    pic.set(0, 0, 10, 20, 30);
    pic.set(1, 0, 40, 50, 60);
    dib d(pic.bits(), pic.width, pic.height, pic.stride);
    image img;
    // The destination comes first; it starts empty and takes its size from the source.
    image::Copy(img, d);
    ASSERT_EQ(img.Stride(), 16);
    EXPECT_EQ(img.R()[0], 30);
    EXPECT_EQ(img.R()[1], 60);
    EXPECT_EQ(img.G()[0], 20);
    EXPECT_EQ(img.G()[1], 50);
    EXPECT_EQ(img.B()[0], 10);
    EXPECT_EQ(img.B()[1], 40);
}

TEST(ImagingImage, CopyOfAnOddWidthPictureUsesEachRowsStart)
{
    // Source rows are 19 * 4 + 12 = 88 bytes apart and plane rows 32, so mixing up the two strides
    // would show from row 1 on.
    Picture pic = Picture::random(19, 3, 4, 12);
    dib d(pic.bits(), pic.width, pic.height, pic.stride);
    image img;
    image::Copy(img, d);
    ASSERT_EQ(img.Stride(), 32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 19; ++x) {
            EXPECT_EQ(img.R()[y * 32 + x], pic.at(x, y)[2]);
            EXPECT_EQ(img.G()[y * 32 + x], pic.at(x, y)[1]);
            EXPECT_EQ(img.B()[y * 32 + x], pic.at(x, y)[0]);
        }
    }
}

TEST(ImagingImage, CopyBackGivesEveryPixelARowOfItsOwn)
{
    image img(10, 2, 0);
    img.R()[16 + 9] = 1;
    img.G()[16 + 9] = 2;
    img.B()[16 + 9] = 3;
    dib out;
    // With the flag false an empty destination stays without pixels; with true it receives them.
    image::Copy(out, img, false);
    EXPECT_EQ(out.Bits(), nullptr);
    image::Copy(out, img, true);
    ASSERT_GE(out.Stride(), 40);
    // Ten pixels need 40 bytes a row, and byte 36 of row 1 is the pixel at (9, 1) set above, now
    // in blue, green, red order.
    const unsigned char* p = out.Bits() + out.Stride() + 36;
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 255);
}

}  // namespace
