#include "fzmodule/measure/labeling.h"

#include "fzmodule/measure/runlabel.h"
#include "tests/fzmodule/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <tuple>
#include <vector>

using zel::fzmodule::Rect;
using zel::fzmodule::image::Picture32;
using zel::fzmodule::measure::Labeling;
using fztest::Canvas;

namespace {

Rect Whole(const Canvas& c)
{
    return Rect{0, 0, c.Width() - 1, c.Height() - 1};
}

template <class T>
std::vector<T> Vec(const zel::tools::container::array<T>& a)
{
    std::vector<T> v;
    for (int i = 0; i < a.Size(); ++i) {
        v.push_back(a[i]);
    }
    return v;
}
std::vector<int> Areas(const Labeling& l) { return Vec(l.Area()); }
std::vector<double> Xs(const Labeling& l) { return Vec(l.GravityX()); }
std::vector<double> Ys(const Labeling& l) { return Vec(l.GravityY()); }

struct Found {
    int area;
    double x;
    double y;
    int firstX = -1;  // the top pixel of the blob's leftmost column
    int firstY = -1;
};

std::vector<Found> Blobs(const Labeling& l)
{
    std::vector<Found> out;
    for (int i = 0; i < l.Area().Size(); ++i) {
        out.push_back(Found{l.Area()[i], l.GravityX()[i], l.GravityY()[i], l.FirstX()[i], l.FirstY()[i]});
    }
    return out;
}

// A pixel-by-pixel model of the analysis: flood the selected pixels from the region's
// edge, everything else is object; objects are 4-connected.
std::vector<Found> Reference(const Canvas& c, const Rect& r, int threshold, bool reverse,
                             int minArea)
{
    const int w = r.Width();
    const int h = r.Height();
    std::vector<char> sel(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int g = zel::fzmodule::measure::runs::Grey(c.Pixel(r.left + x, r.top + y));
            const bool inside = g >= 1 && g <= threshold;
            sel[y * w + x] = reverse ? inside : !inside;
        }
    }
    std::vector<char> bg(sel.size(), 0);
    std::deque<int> queue;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && sel[y * w + x]) {
                bg[y * w + x] = 1;
                queue.push_back(y * w + x);
            }
        }
    }
    auto flood = [&](std::vector<char>& mark, auto accept, auto visit) {
        while (!queue.empty()) {
            const int p = queue.front();
            queue.pop_front();
            visit(p);
            const int x = p % w;
            const int y = p / w;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) {
                    continue;
                }
                const int q = n[1] * w + n[0];
                if (!mark[q] && accept(q)) {
                    mark[q] = 1;
                    queue.push_back(q);
                }
            }
        }
    };
    flood(bg, [&](int q) { return sel[q] != 0; }, [](int) {});
    std::vector<Found> out;
    if (threshold >= 255) {
        return out;
    }
    std::vector<char> seen(sel.size(), 0);
    for (int p = 0; p < w * h; ++p) {
        if (bg[p] || seen[p]) {
            continue;
        }
        int64_t area = 0;
        int64_t sx = 0;
        int64_t sy = 0;
        int fx = w, fy = h;
        seen[p] = 1;
        queue.push_back(p);
        flood(seen, [&](int q) { return !bg[q]; }, [&](int q) {
            ++area;
            sx += q % w + r.left;
            sy += q / w + r.top;
            const int qx = q % w, qy = q / w;
            if (qx < fx || (qx == fx && qy < fy)) {
                fx = qx;
                fy = qy;
            }
        });
        if (area >= minArea) {
            out.push_back(Found{static_cast<int>(area), double(sx) / area, double(sy) / area,
                                fx + r.left, fy + r.top});
        }
    }
    return out;
}

void SortFound(std::vector<Found>& v)
{
    std::sort(v.begin(), v.end(), [](const Found& a, const Found& b) {
        return std::tie(a.area, a.x, a.y) < std::tie(b.area, b.x, b.y);
    });
}

}  // namespace

TEST(FzLabeling, GreyConversionMatchesTheWeightedSum)
{
    unsigned char px[4] = {200, 150, 100, 255};  // blue, green, red
    EXPECT_EQ(140, zel::fzmodule::measure::runs::Grey(px));
    unsigned char black[4] = {0, 0, 0, 255};
    EXPECT_EQ(1, zel::fzmodule::measure::runs::Grey(black));
    unsigned char white[4] = {255, 255, 255, 255};
    EXPECT_EQ(255, zel::fzmodule::measure::runs::Grey(white));

    // The same pixel at threshold 140 is an object, at 139 it is not; wide rows run the
    // vector path, the last pixels of a row the scalar one.
    for (int width : {1, 16, 70}) {
        Canvas c(width, 3);
        c.SetRgb(width - 1, 1, 100, 150, 200);
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 140, false, 0));
        EXPECT_EQ(1u, Areas(l).size()) << width;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 139, false, 0));
        EXPECT_EQ(0u, Areas(l).size()) << width;
    }
}

TEST(FzLabeling, ThresholdRange)
{
    Canvas c(20, 20);
    c.FillRect(5, 5, 8, 8, 0);
    const struct {
        int threshold;
        bool ok;
        size_t blobs;
    } cases[] = {{0, false, 0}, {256, false, 0}, {-5, false, 0}, {1, true, 1}, {254, true, 1},
                 {255, true, 0}};
    for (const auto& t : cases) {
        Labeling l;
        EXPECT_EQ(t.ok, l.Exec(nullptr, c.View(), Whole(c), t.threshold, false, 0)) << t.threshold;
        EXPECT_EQ(t.blobs, Areas(l).size()) << t.threshold;
    }
}

TEST(FzLabeling, RingAroundBrightCentreIsOneDisc)
{
    Canvas c(61, 61);
    int disc = 0;
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 61; ++x) {
            const int d2 = (x - 30) * (x - 30) + (y - 30) * (y - 30);
            if (d2 <= 100) {
                ++disc;
                if (d2 >= 36) {
                    c.Set(x, y, 10);
                }
            }
        }
    }
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 1));
    ASSERT_EQ(1u, Areas(l).size());
    EXPECT_EQ(disc, Areas(l)[0]);
    EXPECT_DOUBLE_EQ(30.0, Xs(l)[0]);
    EXPECT_DOUBLE_EQ(30.0, Ys(l)[0]);
}

TEST(FzLabeling, ConnectivityAndEdges)
{
    {
        SCOPED_TRACE("squares touching at a corner are two blobs");
        Canvas c(20, 20);
        c.FillRect(2, 2, 5, 5, 0);
        c.FillRect(6, 6, 9, 9, 0);
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
        ASSERT_EQ(2u, Areas(l).size());
        EXPECT_EQ(16, Areas(l)[0]);
        EXPECT_EQ(16, Areas(l)[1]);
    }
    {
        SCOPED_TRACE("a bright bay open to the edge stays background");
        Canvas c(20, 20);
        c.FillRect(0, 5, 9, 5, 0);    // top arm reaching the left edge
        c.FillRect(0, 12, 9, 12, 0);  // bottom arm
        c.FillRect(9, 5, 9, 12, 0);   // closing side
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
        ASSERT_EQ(1u, Areas(l).size());
        EXPECT_EQ(10 + 10 + 6, Areas(l)[0]);
    }
    {
        SCOPED_TRACE("the same bay closed off is filled; a blob on the edge is measured");
        Canvas c(20, 20);
        c.FillRect(0, 5, 9, 12, 0);
        c.FillRect(1, 6, 8, 11, 255);
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
        ASSERT_EQ(1u, Areas(l).size());
        EXPECT_EQ(80, Areas(l)[0]);
        EXPECT_DOUBLE_EQ(4.5, Xs(l)[0]);
        EXPECT_DOUBLE_EQ(8.5, Ys(l)[0]);
    }
}

TEST(FzLabeling, MinimumAreaAndImageCoordinates)
{
    Canvas c(40, 40);
    c.FillRect(10, 20, 10, 20, 0);  // 1 pixel
    c.FillRect(20, 20, 21, 21, 0);  // 4 pixels
    c.FillRect(30, 20, 34, 20, 0);  // 5 pixels
    const Rect rect{5, 5, 39, 39};
    const struct {
        int minArea;
        std::vector<int> areas;
    } cases[] = {{0, {5, 4, 1}}, {1, {5, 4, 1}}, {5, {5}}, {6, {}}};
    for (const auto& t : cases) {
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), rect, 128, false, t.minArea));
        EXPECT_EQ(t.areas, Areas(l)) << t.minArea;
    }
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), rect, 128, false, 0));
    EXPECT_DOUBLE_EQ(10.0, Xs(l)[2]);
    EXPECT_DOUBLE_EQ(20.0, Ys(l)[2]);
}

// A C's centre of gravity lies in its concavity, here on a dot of its own: the first pixel of
// each blob lies on that blob, in whole-image coordinates.
TEST(FzLabeling, EachBlobsFirstPixelIsItsOwn)
{
    Canvas c(40, 40);
    c.FillRect(10, 10, 25, 12, 0);  // the C: top bar, upright, bottom bar
    c.FillRect(10, 13, 12, 24, 0);
    c.FillRect(10, 25, 25, 27, 0);
    c.FillRect(15, 18, 16, 19, 0);  // the dot
    const Rect rect{3, 2, 39, 39};
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), rect, 128, false, 1));
    ASSERT_EQ((std::vector<int>{132, 4}), Areas(l));
    // The C's centre of gravity, (15.7, 18.5), lies on the dot.
    EXPECT_DOUBLE_EQ(2076.0 / 132, Xs(l)[0]);
    EXPECT_DOUBLE_EQ(18.5, Ys(l)[0]);
    EXPECT_EQ((std::vector<int>{10, 15}), Vec(l.FirstX()));
    EXPECT_EQ((std::vector<int>{10, 18}), Vec(l.FirstY()));
}

TEST(FzLabeling, EqualAreasKeepThePartitionOrder)
{
    // Final-label order (by column) has the areas 1, 2, 1, 3; the partition leaves the two
    // single pixels in the order column 5 before column 1.
    Canvas c(10, 6);
    c.Set(1, 1, 0);
    c.FillRect(3, 1, 3, 2, 0);
    c.Set(5, 1, 0);
    c.FillRect(7, 1, 7, 3, 0);
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
    EXPECT_EQ((std::vector<int>{3, 2, 1, 1}), Areas(l));
    EXPECT_EQ((std::vector<double>{7, 3, 5, 1}), Xs(l));
}

TEST(FzLabeling, ReverseMakesTheBrightPixelsObjects)
{
    Canvas c(30, 30, 0);
    c.FillRect(5, 5, 14, 14, 255);
    c.FillRect(8, 8, 10, 10, 0);  // a dark hole in the bright square
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, true, 0));
    ASSERT_EQ(1u, Areas(l).size());
    EXPECT_EQ(100, Areas(l)[0]);
}

TEST(FzLabeling, AgreesWithAPixelModelOnRandomPictures)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 24; ++round) {
        const int w = 40 + static_cast<int>(random() % 150);
        const int h = 40 + static_cast<int>(random() % 150);
        Canvas c(w, h);
        const int shapes = 5 + static_cast<int>(random() % 60);
        for (int s = 0; s < shapes; ++s) {
            const int x = static_cast<int>(random() % w);
            const int y = static_cast<int>(random() % h);
            const int rx = 1 + static_cast<int>(random() % 12);
            const int ry = 1 + static_cast<int>(random() % 12);
            const unsigned char grey = random() % 2 ? 20 : 240;
            c.FillRect(std::max(0, x - rx), std::max(0, y - ry), std::min(w - 1, x + rx),
                       std::min(h - 1, y + ry), grey);
        }
        const int noise = static_cast<int>(random() % 800);
        for (int n = 0; n < noise; ++n) {
            c.Set(static_cast<int>(random() % w), static_cast<int>(random() % h),
                  static_cast<unsigned char>(random() % 256));
        }
        const Rect rect = round % 3 == 0
                              ? Whole(c)
                              : Rect{static_cast<int>(random() % (w / 3)),
                                     static_cast<int>(random() % (h / 3)),
                                     w - 1 - static_cast<int>(random() % (w / 3)),
                                     h - 1 - static_cast<int>(random() % (h / 3))};
        const bool reverse = round % 2 == 1;
        const int threshold = 60 + static_cast<int>(random() % 150);
        const int minArea = round % 4;
        Labeling l;
        ASSERT_TRUE(l.Exec(nullptr, c.View(), rect, threshold, reverse, minArea));
        std::vector<Found> got = Blobs(l);
        std::vector<Found> want = Reference(c, rect, threshold, reverse, minArea);
        for (size_t i = 1; i < got.size(); ++i) {
            ASSERT_GE(got[i - 1].area, got[i].area) << "largest first";
        }
        SortFound(got);
        SortFound(want);
        ASSERT_EQ(want.size(), got.size()) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(want[i].area, got[i].area) << "round " << round;
            EXPECT_NEAR(want[i].x, got[i].x, 1e-9) << "round " << round;
            EXPECT_NEAR(want[i].y, got[i].y, 1e-9) << "round " << round;
            EXPECT_EQ(want[i].firstX, got[i].firstX) << "round " << round;
            EXPECT_EQ(want[i].firstY, got[i].firstY) << "round " << round;
        }
    }
}

// A selection made by the caller labels as the picture it was made from: the same blobs in the
// same order, and the filled objects as bits where the picture gets 255.
TEST(FzLabeling, ASelectionMadeAlreadyLabelsAsThePictureDoes)
{
    std::mt19937 random(4321);
    for (int round = 0; round < 16; ++round) {
        // Widths on both sides of a word of bits, and one a word exactly.
        const int w = round == 0 ? 64 : 3 + static_cast<int>(random() % 150);
        const int h = 3 + static_cast<int>(random() % 120);
        Canvas c(w, h);
        const int shapes = 3 + static_cast<int>(random() % 50);
        for (int s = 0; s < shapes; ++s) {
            const int x = static_cast<int>(random() % w);
            const int y = static_cast<int>(random() % h);
            const int rx = 1 + static_cast<int>(random() % 10);
            const int ry = 1 + static_cast<int>(random() % 10);
            c.FillRect(std::max(0, x - rx), std::max(0, y - ry), std::min(w - 1, x + rx),
                       std::min(h - 1, y + ry), random() % 2 && round % 4 != 3 ? 20 : 240);
        }
        // Every fourth round of one grey and without the scattered pixels, which nearly always
        // leave a hole somewhere: the objects of a selection that encloses nothing come out as
        // well.
        for (int n = round % 4 == 3 ? 0 : static_cast<int>(random() % 400); n > 0; --n) {
            c.Set(static_cast<int>(random() % w), static_cast<int>(random() % h),
                  static_cast<unsigned char>(random() % 256));
        }
        const int threshold = 60 + static_cast<int>(random() % 150);
        const bool reverse = round % 2 == 1;
        const int minArea = round % 3;
        Labeling fromPicture;
        Picture32 out;
        ASSERT_TRUE(fromPicture.Exec(&out, c.View(), Whole(c), threshold, reverse, minArea));
        std::pmr::vector<uint64_t> background;
        zel::fzmodule::measure::runs::SelectRows(background, c.View(), Whole(c), 1, threshold, reverse);
        Labeling fromBits;
        std::pmr::vector<uint64_t> filled;
        ASSERT_TRUE(fromBits.Exec(background, w, h, minArea, &filled)) << "round " << round;
        const std::vector<Found> want = Blobs(fromPicture), got = Blobs(fromBits);
        ASSERT_EQ(want.size(), got.size()) << "round " << round;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(want[i].area, got[i].area) << "round " << round;
            EXPECT_EQ(want[i].x, got[i].x) << "round " << round;
            EXPECT_EQ(want[i].y, got[i].y) << "round " << round;
            EXPECT_EQ(want[i].firstX, got[i].firstX) << "round " << round;
            EXPECT_EQ(want[i].firstY, got[i].firstY) << "round " << round;
        }
        const int words = zel::fzmodule::measure::runs::RowWords(w);
        ASSERT_EQ(static_cast<size_t>(words) * h, filled.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < words * 64; ++x) {
                const bool bit = (filled[static_cast<size_t>(y) * words + x / 64] >> (x % 64)) & 1;
                const bool object = x < w && out.Bits()[y * out.Stride() + x * 4] == 255;
                ASSERT_EQ(object, bit) << "round " << round << " at " << x << "," << y;
            }
        }
    }
    // A selection smaller than its size says is refused, with no results.
    Labeling l;
    std::pmr::vector<uint64_t> shortRows(3, ~uint64_t{0});
    std::pmr::vector<uint64_t> filled;
    EXPECT_FALSE(l.Exec(shortRows, 65, 2, 0, &filled));
    EXPECT_TRUE(Areas(l).empty());
}

TEST(FzLabeling, KeepsTheLargestThirtyThousandBlobs)
{
    // 200 x 200 dots on a 3-pixel grid; every 37th dot is two pixels wide.
    Canvas c(600, 600);
    int wide = 0;
    for (int j = 0; j < 200; ++j) {
        for (int i = 0; i < 200; ++i) {
            const bool two = (j * 200 + i) % 37 == 0;
            c.FillRect(3 * i + 1, 3 * j + 1, 3 * i + 1 + (two ? 1 : 0), 3 * j + 1, 0);
            wide += two;
        }
    }
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
    const std::vector<int> areas = Areas(l);
    ASSERT_EQ(30000u, areas.size());
    ASSERT_EQ(30000u, Xs(l).size());
    ASSERT_EQ(30000u, Ys(l).size());
    for (int i = 0; i < wide; ++i) {
        EXPECT_EQ(2, areas[i]);
    }
    EXPECT_EQ(1, areas[wide]);
    EXPECT_EQ(1, areas.back());
}

TEST(FzLabeling, LargeBlobHasAnExactCentre)
{
    // The sums of x run past 32 bits: the centre must still be exact.
    Canvas c(2501, 2001, 0);
    c.FillRect(0, 0, 2500, 0, 255);
    c.FillRect(0, 2000, 2500, 2000, 255);
    c.FillRect(0, 0, 0, 2000, 255);
    c.FillRect(2500, 0, 2500, 2000, 255);
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Whole(c), 128, false, 1));
    ASSERT_EQ(1u, Areas(l).size());
    EXPECT_EQ(2499 * 1999, Areas(l)[0]);
    EXPECT_DOUBLE_EQ(1250.0, Xs(l)[0]);
    EXPECT_DOUBLE_EQ(1000.0, Ys(l)[0]);
}

TEST(FzLabeling, BusyPicturesAreLabelledWhole)
{
    // Pictures with far more runs than a fixed store would hold: every column of a stripe
    // picture holds one run per stripe, a checkerboard one run per pixel.
    auto stripes = [](int size) {
        Canvas c(size, size);
        for (int y = 1; y < size; y += 2) {
            c.FillRect(0, y, size - 1, y, 0);
        }
        return c;
    };
    auto checkerboard = [](int size) {
        Canvas c(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = (y + 1) % 2; x < size; x += 2) {
                c.FillRect(x, y, x, y, 0);
            }
        }
        return c;
    };
    struct Case {
        const char* name;
        Canvas canvas;
        size_t blobs;
        int largest;
        double x;
        double y;
    };
    // In the checkerboard every white pixel off the edge is a hole: the filled board is one
    // blob, less the 1,998 white pixels of its edge and the two black corners they cut off.
    const Case cases[] = {
        {"600 stripes", stripes(600), 300, 600, 299.5, 1.0},
        {"1000 stripes", stripes(1000), 500, 1000, 499.5, 1.0},
        {"1000 checkerboard", checkerboard(1000), 3, 1000 * 1000 - 1998 - 2, 499.5, 499.5},
    };
    for (const Case& t : cases) {
        Labeling l;
        Picture32 out;
        ASSERT_TRUE(l.Exec(&out, t.canvas.View(), Whole(t.canvas), 128, false, 0)) << t.name;
        ASSERT_EQ(t.blobs, Areas(l).size()) << t.name;
        EXPECT_EQ(t.largest, Areas(l)[0]) << t.name;
        EXPECT_DOUBLE_EQ(t.x, Xs(l)[0]) << t.name;
        if (t.y != 1.0) {  // the stripes tie in area, so their order is open
            EXPECT_DOUBLE_EQ(t.y, Ys(l)[0]) << t.name;
        }
        EXPECT_EQ(t.canvas.Width(), out.Width()) << t.name;
    }
}

TEST(FzLabeling, RegionIsClampedToThePicture)
{
    Canvas c(30, 20);
    c.FillRect(25, 10, 29, 14, 0);  // touches the right edge
    Labeling l;
    ASSERT_TRUE(l.Exec(nullptr, c.View(), Rect{20, -10, 100, 100}, 128, false, 0));
    ASSERT_EQ(1u, Areas(l).size());
    EXPECT_EQ(25, Areas(l)[0]);
    EXPECT_DOUBLE_EQ(27.0, Xs(l)[0]);

    EXPECT_FALSE(l.Exec(nullptr, c.View(), Rect{40, 0, 60, 10}, 128, false, 0));
    EXPECT_TRUE(Areas(l).empty());
    EXPECT_FALSE(l.Exec(nullptr, c.View(), Rect{10, 10, 5, 15}, 128, false, 0));
    EXPECT_FALSE(l.Exec(nullptr, zel::fzmodule::image::PixelView{}, Whole(c), 128, false, 0));
}

TEST(FzLabeling, FailedExecLeavesNoResultsAndOutputUntouched)
{
    Canvas c(50, 40);
    c.FillRect(10, 10, 20, 20, 0);
    c.FillRect(30, 5, 31, 6, 0);
    // Count the allocations a full run makes, then fail each one in turn.
    fztest::FailingResource counter(1000000);
    {
        Labeling l(&counter);
        Picture32 out;
        ASSERT_TRUE(l.Exec(&out, c.View(), Whole(c), 128, false, 0));
    }
    ASSERT_GT(counter.Count(), 3u);
    for (size_t allowed = 0; allowed < counter.Count(); ++allowed) {
        fztest::FailingResource memory(allowed);
        Labeling l(&memory);
        Picture32 out;
        ASSERT_TRUE(out.Create(3, 3));
        out.Bits()[0] = 77;
        Labeling good;
        ASSERT_TRUE(good.Exec(nullptr, c.View(), Whole(c), 128, false, 0));
        l = good;  // results from before must not survive the failure
        ASSERT_EQ(2u, Areas(l).size());
        EXPECT_FALSE(l.Exec(&out, c.View(), Whole(c), 128, false, 0)) << allowed;
        EXPECT_TRUE(Areas(l).empty());
        EXPECT_TRUE(Xs(l).empty());
        EXPECT_EQ(3, out.Width());
        EXPECT_EQ(77, out.Bits()[0]);
        EXPECT_EQ(2u, Areas(good).size()) << "the copy keeps its own results";
    }
}

TEST(FzLabeling, OutputPictureIsTheFilledPlane)
{
    Canvas c(12, 10);
    c.FillRect(3, 3, 7, 7, 0);
    c.Set(5, 5, 255);  // a hole
    Labeling l;
    Picture32 out;
    ASSERT_TRUE(l.Exec(&out, c.View(), Rect{1, 1, 9, 8}, 128, false, 0));
    ASSERT_EQ(12, out.Width());
    ASSERT_EQ(10, out.Height());
    ASSERT_EQ(1u, Areas(l).size());
    EXPECT_EQ(25, Areas(l)[0]);
    auto at = [&](int x, int y) { return out.Bits() + (y * 12 + x) * 4; };
    const struct {
        int x, y;
        unsigned char value;
    } cases[] = {{0, 0, 0}, {11, 9, 0}, {10, 5, 0}, {1, 1, 1}, {9, 8, 1}, {3, 3, 255},
                 {5, 5, 255}, {7, 7, 255}, {8, 7, 1}};
    for (const auto& t : cases) {
        const unsigned char* p = at(t.x, t.y);
        EXPECT_EQ(t.value, p[0]) << t.x << "," << t.y;
        EXPECT_EQ(t.value, p[1]);
        EXPECT_EQ(t.value, p[2]);
        EXPECT_EQ(255, p[3]);
    }
    // The same picture object again: rewritten whole, not merged with the last result.
    c.Fill(255);
    c.Set(2, 2, 0);
    ASSERT_TRUE(l.Exec(&out, c.View(), Rect{1, 1, 9, 8}, 128, false, 0));
    EXPECT_EQ(255, at(2, 2)[0]);
    EXPECT_EQ(1, at(5, 5)[0]);
    EXPECT_EQ(0, at(0, 0)[0]);
}

TEST(FzLabeling, BinaryImageFillsHolesOfTheRange)
{
    // A white ring (inside 200..255) around a black centre.
    auto ring = [](bool open) {
        Canvas c(21, 21, 0);
        c.FillRect(5, 5, 15, 15, 255);
        c.FillRect(8, 8, 12, 12, 0);
        if (open) {
            c.FillRect(10, 0, 10, 8, 0);  // a cut from the centre to the border
        }
        return c;
    };
    auto value = [](const Picture32& p, int x, int y) { return p.Bits()[(y * p.Width() + x) * 4]; };
    Labeling l;
    Picture32 out;
    ASSERT_TRUE(l.BinaryImage(out, ring(false).View(), Rect{0, 0, 20, 20}, 200, 255, false));
    EXPECT_EQ(255, value(out, 10, 10));
    EXPECT_EQ(255, value(out, 5, 5));
    EXPECT_EQ(1, value(out, 2, 2));
    ASSERT_TRUE(l.BinaryImage(out, ring(true).View(), Rect{0, 0, 20, 20}, 200, 255, false));
    EXPECT_EQ(1, value(out, 10, 10));
    EXPECT_EQ(1, value(out, 9, 9));
    EXPECT_EQ(255, value(out, 5, 5));
    // Reverse: the pixels outside the range are the class; the white centre inside the
    // black square is a hole of it, the white surround reaches the border.
    Canvas square(21, 21, 255);
    square.FillRect(5, 5, 15, 15, 0);
    square.FillRect(8, 8, 12, 12, 255);
    ASSERT_TRUE(l.BinaryImage(out, square.View(), Rect{0, 0, 20, 20}, 200, 255, true));
    EXPECT_EQ(1, value(out, 2, 2));
    EXPECT_EQ(255, value(out, 10, 10));
    EXPECT_EQ(255, value(out, 5, 5));
}

// Labeling into a picture the caller gives: one of the input's size is written in place (its
// copies see the new pixels, even when it is the input itself), any other is replaced. Every
// pixel, inside the rectangle and outside, and every result equal those of a new picture.
TEST(FzLabeling, LabelingIntoAGivenPictureEqualsANewOne)
{
    using zel::tools::direct2d::wic;
    Canvas c(40, 30);
    c.FillRect(3, 3, 12, 12, 0);
    c.FillRect(6, 6, 8, 8, 255);  // a hole
    c.FillRect(20, 4, 36, 9, 30);
    c.FillRect(15, 18, 25, 26, 90);
    const Rect rect{1, 2, 37, 27};
    wic input = fztest::ToWic(c);

    Labeling fresh;
    wic expected;
    ASSERT_TRUE(fresh.Exec(&expected, input, rect, 128, false, 0));
    ASSERT_EQ(3u, Areas(fresh).size());
    Labeling freshBinary;
    wic expectedBinary;
    ASSERT_TRUE(freshBinary.BinaryImage(expectedBinary, input, rect, 1, 128, false));

    const struct {
        const char* name;
        int width, height;  // 0: the input itself
        bool inPlace;
    } cases[] = {{"same size", 40, 30, true}, {"the input itself", 0, 0, true}, {"narrower", 39, 30, false},
                 {"lower", 40, 29, false}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        for (bool binary : {false, true}) {
            wic source = fztest::ToWic(c);
            wic out = source;
            if (t.width > 0) {
                out.Create(static_cast<float>(t.width), static_cast<float>(t.height));
                wic::lock lock(out, wic::lock::write);
                std::memset(lock.Bits(), 0x5A, static_cast<size_t>(lock.Stride()) * lock.Height());
            }
            const wic copy = out;
            Labeling l;
            if (binary) {
                ASSERT_TRUE(l.BinaryImage(out, source, rect, 1, 128, false));
                EXPECT_EQ(fztest::Pixels(expectedBinary), fztest::Pixels(out));
            } else {
                ASSERT_TRUE(l.Exec(&out, source, rect, 128, false, 0));
                EXPECT_EQ(fztest::Pixels(expected), fztest::Pixels(out));
                EXPECT_EQ(Areas(fresh), Areas(l));
                EXPECT_EQ(Xs(fresh), Xs(l));
                EXPECT_EQ(Ys(fresh), Ys(l));
            }
            EXPECT_EQ(t.inPlace, copy.Image() == out.Image());
        }
    }
}

// Every block the labeling takes from its memory resource goes back to that resource, so a
// caller may give it one that keeps or maps its blocks.
TEST(FzLabeling, GivesEveryBlockBackToItsResource)
{
    Canvas c(300, 200);
    c.FillRect(10, 10, 120, 150, 0);
    c.FillRect(40, 40, 60, 60, 255);
    c.FillRect(150, 20, 280, 180, 20);
    fztest::FailingResource memory(1000000);
    {
        Labeling l(&memory);
        Picture32 out;
        ASSERT_TRUE(l.Exec(&out, c.View(), Whole(c), 128, false, 0));
        ASSERT_TRUE(l.BinaryImage(out, c.View(), Whole(c), 1, 128, false));
        zel::tools::direct2d::wic picture = fztest::ToWic(c);
        ASSERT_TRUE(l.Exec(&picture, picture, Whole(c), 128, false, 0));
        ASSERT_TRUE(l.BinaryImage(picture, picture, Whole(c), 1, 128, false));
    }
    EXPECT_GT(memory.Count(), 0u);
    EXPECT_EQ(0, memory.Live());
}
