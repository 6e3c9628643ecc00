#include <gtest/gtest.h>

#include "interface/filter/IImageFilters.h"
#include "shape/image/edge.h"
#include "tests/shape/image_pictures.h"

namespace zel::shape::image {
namespace {

using test::Bgr;
using tools::graphic::pointd;

constexpr Bgr kGrey{120, 120, 120};
constexpr Bgr kDiscColour{40, 160, 90};

TEST(ImageEdge, DiscGivesTheFirstBackgroundPixelOnEachSide)
{
    auto picture = test::Picture(64, 48, kGrey);
    test::Disc(picture, kDiscColour, {30, 20}, 10);
    edge e(picture, {30, 20}, 10);
    ASSERT_TRUE(e.IsValid());
    EXPECT_EQ(e.Right(), QPoint(41, 20));
    EXPECT_EQ(e.Left(), QPoint(19, 20));
    EXPECT_EQ(e.Top(), QPoint(30, 9));
    EXPECT_EQ(e.Bottom(), QPoint(30, 31));
}

TEST(ImageEdge, UniformPictureReachesTheBorder)
{
    auto picture = test::Picture(64, 48, kGrey);
    edge e(picture, {30, 20}, 10);
    EXPECT_EQ(e.Right(), QPoint(-1, 20));
    EXPECT_EQ(e.Left(), QPoint(-1, 20));
    EXPECT_EQ(e.Top(), QPoint(30, -1));
    EXPECT_EQ(e.Bottom(), QPoint(30, -1));
}

TEST(ImageEdge, ThresholdUsesItsLowByte)
{
    // With tolerance 0 no colour lies inside the band: the walk stops at the seed's neighbour.
    auto picture = test::Picture(64, 48, kGrey);
    struct Case {
        int threshold;
        QPoint right;
    };
    for (const Case c : {Case{0, {31, 20}}, Case{256, {31, 20}}, Case{10, {-1, 20}}, Case{266, {-1, 20}}}) {
        edge e(picture, {30, 20}, c.threshold);
        EXPECT_EQ(e.Right(), c.right) << "threshold " << c.threshold;
    }
}

TEST(ImageEdge, GradientSteps)
{
    auto picture = test::Picture(64, 64, kGrey);
    test::Disc(picture, kDiscColour, {30, 20}, 10);
    edge disc(picture, {30, 20}, 10);
    // A vertical line is the column walk, a horizontal one the row walk.
    EXPECT_EQ(disc.Gradient(pointd(30, 50), true), disc.Bottom());
    EXPECT_EQ(disc.Gradient(pointd(30, 0), false), disc.Top());
    EXPECT_EQ(disc.Gradient(pointd(0, 20), true), disc.Right());
    EXPECT_EQ(disc.Gradient(pointd(0, 20), false), disc.Left());
    // The direction does not depend on the side of the seed the target lies on.
    EXPECT_EQ(disc.Gradient(pointd(30, 0), true), disc.Bottom());

    // On a uniform picture the walk leaves it: steps (0.5, 1) forward, (-0.5, -1) backward,
    // and the first position outside is the result.
    auto uniform = test::Picture(64, 64, kGrey);
    edge e(uniform, {20, 10}, 10);
    EXPECT_EQ(e.Gradient(pointd(30, 30), true), QPoint(47, 64));
    EXPECT_EQ(e.Gradient(pointd(30, 30), false), QPoint(14, -1));
    // A flat line: steps (1, 0.5).
    EXPECT_EQ(e.Gradient(pointd(40, 20), true), QPoint(64, 32));
    // No direction.
    EXPECT_EQ(e.Gradient(pointd(20, 10), true), QPoint(-1, -1));
}

TEST(ImageEdge, SeedOutsideThePictureFindsNothing)
{
    // The caller measures on a copy cropped to a width that is a multiple of 16: a seed on the
    // cropped columns lies outside the copy.
    auto picture = test::Picture(40, 20, kGrey);
    ASSERT_TRUE(IImageFilters::ConvertMultiple16(picture));
    ASSERT_EQ(picture.Width(), 32);
    tools::direct2d::wic empty;
    struct Case {
        tools::direct2d::wic* picture;
        QPoint seed;
    };
    for (const Case c : {Case{&picture, {35, 5}}, Case{&picture, {32, 5}}, Case{&picture, {-1, 5}},
                         Case{&picture, {5, 20}}, Case{&picture, {5, -3}}, Case{&empty, {0, 0}}}) {
        edge e(*c.picture, c.seed, 10);
        EXPECT_FALSE(e.IsValid());
        for (const QPoint found : {e.Right(), e.Left(), e.Top(), e.Bottom(), e.Gradient(pointd(3, 9), true)}) {
            EXPECT_EQ(found, QPoint(-1, -1)) << c.seed.x() << "," << c.seed.y();
        }
    }
}

}  // namespace
}  // namespace zel::shape::image
