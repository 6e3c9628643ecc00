// The hole-plug binarisation as a filter of the chain: its type, its settings taken from the
// plain binarisation, and what it leaves in the picture.

#include "fzmodule/filter/HolePlugBinFilter.h"

#include "tests/fzmodule/canvas.h"
#include "tools/direct2d/wic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using fztest::Canvas;
using zel::IImageFilter;
using zel::fzmodule::measure::HolePlugBinFilter;
using zel::tools::direct2d::rectf;
using zel::tools::direct2d::wic;

namespace {

using fztest::Pixels;
using fztest::ToWic;

// Blue, green, red and alpha of one pixel, as "b,g,r,a".
std::string Pixel(wic& picture, int x, int y)
{
    wic::lock lock(picture, wic::lock::read);
    const unsigned char* p = lock.Bits() + static_cast<size_t>(y) * lock.Stride() + x * 4;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]);
}

const std::string kWhite = "255,255,255,255";
const std::string kBack = "1,1,1,255";

// A bright square ring (grey 250) with a dark centre on a dark ground, optionally with a
// dark channel from the centre up to the picture's top edge.
Canvas Ring(int width, int height, bool open)
{
    Canvas c(width, height, 0);
    c.FillRect(2, 2, width - 3, height - 3, 250);
    c.FillRect(4, 4, width - 5, height - 5, 0);
    if (open)
        c.FillRect(width / 2, 0, width / 2, 4, 0);
    return c;
}

HolePlugBinFilter Bright(bool reverse = false)
{
    HolePlugBinFilter filter;
    filter.Min() = 200;
    filter.Max() = 255;
    filter.Reverse() = reverse;
    return filter;
}

// Reaches the rectangle form with a memory resource of the test's choosing.
class ProbeFilter : public HolePlugBinFilter {
public:
    using HolePlugBinFilter::_Exec;
};

}  // namespace

TEST(FzHolePlugBinFilter, TypeSettingsAndCopies)
{
    HolePlugBinFilter filter;
    EXPECT_EQ(IImageFilter::eHolePlugBin, filter.Type());
    EXPECT_EQ(7, static_cast<int>(filter.Type()));
    EXPECT_FALSE(filter.Enable());
    EXPECT_EQ(nullptr, filter.Owner());
    EXPECT_EQ(0, filter.Min());
    EXPECT_EQ(128, filter.Max());
    EXPECT_FALSE(filter.Reverse());
    EXPECT_STREQ(L"二値化", filter.Name());  // no environment: the key itself
    EXPECT_STREQ(L"--", filter.String().Safe());

    filter.Min() = 30;
    filter.Max() = 90;
    filter.Reverse() = true;
    filter.Enable() = true;
    HolePlugBinFilter copy(filter);
    HolePlugBinFilter assigned;
    assigned = filter;
    for (HolePlugBinFilter* f : {&copy, &assigned}) {
        HolePlugBinFilter& g = *f;
        EXPECT_EQ(IImageFilter::eHolePlugBin, g.Type());
        EXPECT_EQ(30, g.Min());
        EXPECT_EQ(90, g.Max());
        EXPECT_TRUE(g.Reverse());
        EXPECT_TRUE(g.Enable());
    }
}

TEST(FzHolePlugBinFilter, RingBecomesADiscUnlessCutOpen)
{
    for (bool open : {false, true}) {
        wic picture = ToWic(Ring(24, 20, open));
        HolePlugBinFilter filter = Bright();
        IImageFilter& asFilter = filter;  // the chain calls through the base
        asFilter.Exec(picture);
        ASSERT_EQ(24, picture.Width());
        ASSERT_EQ(20, picture.Height());
        EXPECT_EQ(open ? kBack : kWhite, Pixel(picture, 12, 10)) << "centre, open " << open;
        EXPECT_EQ(kWhite, Pixel(picture, 2, 2));
        EXPECT_EQ(kBack, Pixel(picture, 0, 0));
        // The last row and column belong to the filtered rectangle too.
        EXPECT_EQ(kBack, Pixel(picture, 23, 19));
    }
}

TEST(FzHolePlugBinFilter, ReverseFillsTheHolesOfTheOtherClass)
{
    // A dark ring (outside 200..255) round a bright centre, on a bright ground.
    Canvas c(24, 20, 250);
    c.FillRect(2, 2, 21, 17, 0);
    c.FillRect(4, 4, 19, 15, 250);
    wic picture = ToWic(c);
    HolePlugBinFilter filter = Bright(true);
    filter.Exec(picture);
    EXPECT_EQ(kWhite, Pixel(picture, 2, 2));     // the ring
    EXPECT_EQ(kWhite, Pixel(picture, 12, 10));   // its hole, inside the range
    EXPECT_EQ(kBack, Pixel(picture, 0, 0));      // the ground reaches the border
    EXPECT_EQ(kBack, Pixel(picture, 23, 19));

    // Without reverse the dark ring is itself a hole of the bright ground: all white.
    wic plain = ToWic(c);
    HolePlugBinFilter bright = Bright(false);
    bright.Exec(plain);
    EXPECT_EQ(kWhite, Pixel(plain, 2, 2));
    EXPECT_EQ(kWhite, Pixel(plain, 12, 10));
    EXPECT_EQ(kWhite, Pixel(plain, 0, 0));
}

TEST(FzHolePlugBinFilter, EveryPixelInsideOrOutsideTheRange)
{
    const struct {
        int min, max;
        bool reverse;
        const std::string& expected;
    } cases[] = {{0, 255, false, kWhite}, {10, 20, false, kBack}, {0, 255, true, kBack},
                 {10, 20, true, kWhite}};
    for (const auto& t : cases) {
        wic picture = ToWic(Canvas(37, 5, 128));
        HolePlugBinFilter filter;
        filter.Min() = t.min;
        filter.Max() = t.max;
        filter.Reverse() = t.reverse;
        filter.Exec(picture);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(t.expected, Pixel(picture, x, y))
                    << t.min << ".." << t.max << " " << t.reverse << " at " << x << "," << y;
    }
}

TEST(FzHolePlugBinFilter, PicturesNarrowerThanSixteenPixels)
{
    // The chain leaves such pictures unfiltered; run on its own the filter handles them.
    wic ring = ToWic(Ring(11, 11, false));
    HolePlugBinFilter filter = Bright();
    filter.Exec(ring);
    ASSERT_EQ(11, ring.Width());
    EXPECT_EQ(kWhite, Pixel(ring, 5, 5));
    EXPECT_EQ(kBack, Pixel(ring, 10, 10));

    Canvas column(1, 6, 250);
    column.Set(0, 3, 0);
    wic thin = ToWic(column);
    filter.Exec(thin);
    ASSERT_EQ(1, thin.Width());
    EXPECT_EQ(kWhite, Pixel(thin, 0, 0));
    EXPECT_EQ(kBack, Pixel(thin, 0, 3));  // touches the border on both sides
}

TEST(FzHolePlugBinFilter, EmptyPictureStaysEmpty)
{
    wic empty;
    HolePlugBinFilter filter = Bright();
    filter.Exec(empty);
    EXPECT_TRUE(empty.IsEmpty());
    ProbeFilter probe;
    EXPECT_FALSE(probe._Exec(empty, rectf(0, 0, 10, 10)));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(FzHolePlugBinFilter, LeavesThePictureWhenItsWorkPictureCannotBeMade)
{
    const Canvas original = Ring(24, 20, false);
    const rectf whole(0, 0, 23, 19);
    ProbeFilter probe;
    probe.Min() = 200;
    probe.Max() = 255;

    fztest::FailingResource counter(1000000);
    {
        wic picture = ToWic(original);
        ASSERT_TRUE(probe._Exec(picture, whole, &counter));
        EXPECT_EQ(kWhite, Pixel(picture, 12, 10));
    }
    ASSERT_GT(counter.Count(), 0u);
    wic reference = ToWic(original);
    const std::vector<unsigned char> before = Pixels(reference);
    for (size_t allowed = 0; allowed < counter.Count(); ++allowed) {
        fztest::FailingResource memory(allowed);
        wic picture = ToWic(original);
        EXPECT_FALSE(probe._Exec(picture, whole, &memory)) << allowed;
        ASSERT_FALSE(picture.IsEmpty()) << allowed;
        EXPECT_EQ(24, picture.Width());
        EXPECT_EQ(before, Pixels(picture)) << allowed;
    }
}
