// The entry points that take the tool library's pictures: they lock, convert and hand back
// pictures of that library, with the same results as the buffer forms.

#include "fzmodule/measure/holeplug.h"
#include "fzmodule/measure/labeling.h"
#include "fzmodule/search/search.h"

#include "tests/fzmodule/canvas.h"
#include "tools/direct2d/wic.h"
#include "tools/gdiplus/image.h"
#include "tools/graphic/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using fztest::Canvas;
using zel::fzmodule::Rect;
using zel::fzmodule::measure::Labeling;
using fztest::ToWic;
using zel::tools::direct2d::wic;

namespace {

// Rows are reached through the stride, which may exceed 4 * width, and the byte is read while the
// lock is held.
unsigned char Blue(wic& picture, int x, int y)
{
    wic::lock lock(picture, wic::lock::read);
    return lock.Bits()[y * lock.Stride() + x * 4];
}

Canvas Squares()
{
    Canvas c(40, 30);
    c.FillRect(5, 5, 14, 14, 0);
    c.FillRect(9, 9, 10, 10, 255);  // a hole
    c.FillRect(25, 20, 27, 22, 0);
    return c;
}

}  // namespace

TEST(FzToolPicture, LabelingOnWicAndGdiplusPictures)
{
    wic in = ToWic(Squares());
    wic out;
    Labeling l;
    ASSERT_TRUE(l.Exec(&out, in, Rect{0, 0, 39, 29}, 128, false, 0));
    ASSERT_EQ(2, l.Area().Size());
    // The hole counts as part of its object: 10 * 10 = 100, not 96. Columns 5 to 14 centre on 9.5.
    // In the output the object, filled hole included, is 255 and the background 1.
    EXPECT_EQ(100, l.Area()[0]);
    EXPECT_EQ(9, l.Area()[1]);
    EXPECT_DOUBLE_EQ(9.5, l.GravityX()[0]);
    ASSERT_EQ(40, out.Width());
    ASSERT_EQ(30, out.Height());
    EXPECT_EQ(255, Blue(out, 9, 9));
    EXPECT_EQ(1, Blue(out, 0, 0));

    // A failure leaves the output picture as it was and the results empty.
    wic kept;
    // Its width of 5 cannot be confused with the 40 of a successful output, so it shows whether
    // the picture was replaced.
    kept.Create(5, 5);
    EXPECT_FALSE(l.Exec(&kept, in, Rect{0, 0, 39, 29}, 0, false, 0));
    EXPECT_EQ(5, kept.Width());
    // The first run left two objects, so 0 shows that the failed call cleared them.
    EXPECT_EQ(0, l.Area().Size());
    wic empty;
    EXPECT_FALSE(l.Exec(&kept, empty, Rect{0, 0, 39, 29}, 128, false, 0));
    EXPECT_EQ(5, kept.Width());

    // The input picture may also be the output.
    ASSERT_TRUE(l.Exec(&in, in, Rect{0, 0, 39, 29}, 128, false, 0));
    EXPECT_EQ(2, l.Area().Size());
    EXPECT_EQ(255, Blue(in, 9, 9));
    EXPECT_EQ(1, Blue(in, 20, 20));

    // The in picture now holds the labelled result, so the squares are drawn afresh.
    const Canvas c = Squares();
    zel::tools::gdiplus::image bitmap(40, 30);
    {
        // The inner block ends the lock before Exec takes the bitmap. Rows of 40 * 4 = 160 bytes
        // are copied singly because the strides may differ.
        zel::tools::gdiplus::image::lock lock(bitmap, 3);
        for (int y = 0; y < 30; ++y) {
            std::memcpy(lock.Bits() + y * lock.Stride(), c.Pixel(0, y), 160);
        }
    }
    ASSERT_TRUE(l.Exec(nullptr, bitmap, Rect{0, 0, 39, 29}, 128, false, 0));
    EXPECT_EQ(2, l.Area().Size());
    zel::tools::gdiplus::image none;
    EXPECT_FALSE(l.Exec(nullptr, none, Rect{0, 0, 39, 29}, 128, false, 0));
}

TEST(FzToolPicture, HolePlugReplacesThePictureOnlyOnSuccess)
{
    Canvas ring(21, 21, 0);
    ring.FillRect(5, 5, 15, 15, 250);
    ring.FillRect(8, 8, 12, 12, 0);
    wic picture = ToWic(ring);
    // 20.9 still lies in the last column, index 20. The hole's centre goes from 0 to 255 and the
    // outer background from 0 to 1.
    ASSERT_TRUE(zel::fzmodule::measure::HolePlug(picture, {0, 0, 20.9f, 20.9f}, 200, 255, false));
    EXPECT_EQ(255, Blue(picture, 10, 10));
    EXPECT_EQ(1, Blue(picture, 1, 1));

    // The first picture was replaced, so a fresh copy is needed. After the failed calls the hole
    // must still be 0, where success would leave 255.
    wic again = ToWic(ring);
    fztest::FailingResource memory(0);
    EXPECT_FALSE(zel::fzmodule::measure::HolePlug(again, {0, 0, 20, 20}, 200, 255, false, &memory));
    EXPECT_EQ(0, Blue(again, 10, 10));
    EXPECT_EQ(250, Blue(again, 5, 5));
    EXPECT_FALSE(zel::fzmodule::measure::HolePlug(again, {30, 30, 40, 40}, 200, 255, false));
    EXPECT_EQ(250, Blue(again, 5, 5));
}

TEST(FzToolPicture, SearchRegistersOnWicAndFindsInDib)
{
    // A bilinear colour texture, moved by (5, -3) in the second picture.
    std::mt19937 random(17);
    std::vector<unsigned char> lattice(64 * 64 * 3);
    for (auto& v : lattice) {
        v = static_cast<unsigned char>(random() % 256);
    }
    auto paint = [&](int dx, int dy) {
        Canvas c(320, 240);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                unsigned char rgb[3];
                for (int ch = 0; ch < 3; ++ch) {
                    // Adding 640 keeps the sum positive, so the cast rounds down. With dx = 5,
                    // column 5 shows what column 0 shows in the unmoved picture.
                    const double fx = (x - dx + 640) / 20.0;
                    const double fy = (y - dy + 640) / 20.0;
                    const int x0 = static_cast<int>(fx);
                    const int y0 = static_cast<int>(fy);
                    auto v = [&](int i, int j) { return double(lattice[((j & 63) * 64 + (i & 63)) * 3 + ch]); };
                    const double ax = fx - x0;
                    const double ay = fy - y0;
                    const double t = v(x0, y0) * (1 - ax) + v(x0 + 1, y0) * ax;
                    const double b = v(x0, y0 + 1) * (1 - ax) + v(x0 + 1, y0 + 1) * ax;
                    rgb[ch] = static_cast<unsigned char>(t * (1 - ay) + b * ay + 0.5);
                }
                c.SetRgb(x, y, rgb[0], rgb[1], rgb[2]);
            }
        }
        return c;
    };
    zel::fzmodule::search::Search search;
    // The size must be set before Register, and 120 x 90 fits the 320 x 240 picture.
    search.ModelSize() = zel::fzmodule::Size{120, 90};
    wic reference = ToWic(paint(0, 0));
    ASSERT_EQ(0, search.Register(reference, zel::fzmodule::search::Search::Top));
    Canvas moved = paint(5, -3);
    // moved is a named canvas, so the bits passed by address stay valid while the search runs.
    zel::tools::graphic::dib view(moved.Bits(), moved.Width(), moved.Height(), moved.Stride());
    double x = 0;
    double y = 0;
    double score = 0;
    ASSERT_EQ(0, search.Exec(view, x, y, score));
    EXPECT_EQ(5, x);
    EXPECT_EQ(-3, y);
    EXPECT_GT(score, 90);
    wic empty;
    // x still holds 5 from the last match, so the 0 below shows that a refusal resets it.
    EXPECT_EQ(-3, search.Exec(empty, x, y, score));
    EXPECT_EQ(0, x);
}
