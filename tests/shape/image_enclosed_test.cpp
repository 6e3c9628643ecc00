/*
 * Tests the tracer that finds the closed outline around a seed pixel, against outlines worked out
 * by hand and against Reference, a slow and plain second implementation. Both mark the pixels near
 * the seed's colour in a mask of twice the picture's size, walk along the edge of a marked region,
 * and halve the result to picture pixels. Search with a picture builds the mask; Search with a
 * point alone reuses it and so must come later. The remaining tests cover seeds outside the
 * picture, a mask that cannot be allocated, and the smoothing of the outline.
 */
#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <random>
#include <vector>

#include "imaging/enclosed/binary.h"
#include "interface/filter/IImageFilters.h"
#include "shape/image/enclosed.h"
#include "tests/shape/image_pictures.h"

namespace zel::shape::image {
namespace {

using test::Bgr;
using test::kBlack;
using test::kWhite;
using tools::container::array;

// Copies the elements into a vector, which the test macros can compare as a whole.
std::vector<QPoint> Points(const array<QPoint>& a)
{
    return std::vector<QPoint>(a.Offset(0), a.Offset(0) + a.Size());
}

array<QPoint> Array(const std::vector<QPoint>& v)
{
    array<QPoint> a;
    for (const QPoint& p : v) {
        a.Add(p);
    }
    return a;
}

// The tracing written out plainly as its definition reads: on the doubled mask made by the
// imaging kernel, with the full run lists of the seed's row and column and a flag per entry.
class Reference {
public:
    // Builds the mask once, one byte per cell and two cells per pixel in each direction. The seed
    // given here only sets the colour band; Search may then be asked about any other pixel.
    Reference(tools::direct2d::wic& picture, QPoint seed, int tolerance)
    {
        tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::read);
        w = 2 * pixels.Width();
        h = 2 * pixels.Height();
        mask.assign(static_cast<size_t>(w) * h, 0);
        imaging::enclosed::binary(mask.data(), pixels.Bits(), pixels.Width(), pixels.Height(), pixels.Stride(),
                                  static_cast<unsigned char>(tolerance), seed.x(), seed.y());
    }

    // Cells outside the mask count as off, so a region that touches the picture's border has an
    // edge there and the walk needs no bounds checks of its own.
    bool On(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && mask[y * w + x] == 255; }

    // Returns the closed outline in picture pixels, or nothing. It tries the runs of the seed's
    // row that start at or left of the seed, the nearest first, and takes the first walk that
    // Judge accepts.
    std::vector<QPoint> Search(QPoint s)
    {
        seed = QPoint(2 * s.x(), 2 * s.y());
        horz = Line(true);
        vert = Line(false);
        // The run of the column that holds the seed, or the last run if the seed's cell is off, as
        // in a hole. Judge counts the entries up to this index as above the seed.
        vertIndex = vert.empty() ? 0 : static_cast<int>(vert.size()) - 2;
        for (size_t k = 0; k + 1 < vert.size(); k += 2) {
            if (vert[k] <= seed.y() && seed.y() <= vert[k + 1]) {
                vertIndex = static_cast<int>(k);
                break;
            }
        }
        for (int k = static_cast<int>(horz.size()) / 2 - 1; k >= 0; --k) {
            // Set before the walk because Judge, called at its end, splits the row's entries at
            // this index.
            horzIndex = 2 * k;
            if (horz[2 * k] <= seed.x() && Walk(QPoint(horz[2 * k], seed.y()))) {
                std::vector<QPoint> out;
                for (const QPoint& c : edge) {
                    // Cells 8 and 9 both belong to pixel 4, so halving gives the same pixel
                    // several times in a row; only the first of them is kept.
                    const QPoint p(c.x() / 2, c.y() / 2);
                    if (out.empty() || out.back() != p) {
                        out.push_back(p);
                    }
                }
                // The walk leaves out its return to the start, so the ring is closed here. A
                // single pixel already has equal ends and stays one point.
                if (out.front() != out.back()) {
                    out.push_back(out.front());
                }
                return out;
            }
        }
        return {};
    }

private:
    // Lists the runs of marked cells in the seed's row or column as pairs of first and last cell:
    // cells 2, 3, 4 and 8 give 2, 4, 8, 8. Even indices are therefore starts and odd ones ends.
    std::vector<int> Line(bool horizontal) const
    {
        std::vector<int> runs;
        const int n = horizontal ? w : h;
        bool open = false;
        for (int i = 0; i < n; ++i) {
            const bool on = horizontal ? On(i, seed.y()) : On(seed.x(), i);
            if (on && !open) {
                runs.push_back(i);
            }
            if (!on && open) {
                runs.push_back(i - 1);
            }
            open = on;
        }
        // A run that reaches the border meets no unmarked cell to end it; without this the list
        // would lose its pairing.
        if (open) {
            runs.push_back(n - 1);
        }
        return runs;
    }

    // Finds the first direction, from a onwards, in which the walk can go on, or -1 if there is
    // none. Direction 0 is left, 2 down, 4 right and 6 up, with the diagonals between them, so the
    // search turns counter-clockwise on the screen.
    int Neighbour(QPoint p, int a) const
    {
        static const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        for (int k = 0; k < 8; ++k) {
            const int d = (a + k) % 8;
            if (!On(p.x() + dx[d], p.y() + dy[d])) {
                continue;
            }
            // A diagonal step also needs the next straight neighbour to be marked. This keeps
            // apart two regions that meet only at a corner.
            if (d % 2 == 1 && !On(p.x() + dx[(d + 1) % 8], p.y() + dy[(d + 1) % 8])) {
                continue;
            }
            return d;
        }
        return -1;
    }

    // The tables must stay the same as in Neighbour, since d is an index found there.
    static QPoint Step(QPoint p, int d)
    {
        static const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        return QPoint(p.x() + dx[d], p.y() + dy[d]);
    }

    // Marks the run ends that the walk stands on. The list is ascending, so the search can stop at
    // the first entry beyond v; a cell inside a run matches nothing.
    void Flag(const std::vector<int>& list, std::vector<bool>& flags, int& mn, int& mx, int v)
    {
        for (size_t i = 0; i < list.size() && list[i] <= v; ++i) {
            if (list[i] == v) {
                flags[i] = true;
                mn = std::min(mn, static_cast<int>(i));
                mx = std::max(mx, static_cast<int>(i));
            }
        }
    }

    // Accepts a walk that crosses the seed's row and column an odd number of times on each of the
    // four sides. For a square around the seed each count is 1. A region wholly to the left never
    // meets the seed's column, so above and below stay 0 and it is refused.
    bool Judge() const
    {
        auto count = [](const std::vector<bool>& flags, int mn, int mx, int split, int& before, int& after) {
            before = after = 0;
            // Nothing beyond the first entry was met, so both counts stay 0 and the walk is
            // refused.
            if (mx == 0) {
                return;
            }
            for (int i = mn; i <= mx; ++i) {
                if (flags[i]) {
                    (i <= split ? before : after) += 1;
                }
            }
        };
        int left, right, above, below;
        count(horzFlag, horzMin, horzMax, horzIndex, left, right);
        count(vertFlag, vertMin, vertMax, vertIndex, above, below);
        return left % 2 && right % 2 && above % 2 && below % 2;
    }

    bool Walk(QPoint start)
    {
        // Every start is judged on its own, so the marks of an earlier, refused walk must go.
        horzFlag.assign(horz.size(), false);
        vertFlag.assign(vert.size(), false);
        horzMin = horzMax = vertMin = vertMax = 0;
        edge.clear();
        QPoint point = start;
        edge.push_back(point);
        int direction = 0;
        const int d0 = Neighbour(point, 0);
        // A cell with no way on has flagged nothing, so Judge refuses it.
        if (d0 < 0) {
            return Judge();
        }
        // Where the next search begins after a step: one direction back for a straight step, two
        // for a diagonal one. After a step down (2) it begins at the lower left (1), which keeps
        // the walk close to the outside of the region.
        static const int next[8] = {7, 7, 1, 1, 3, 3, 5, 5};
        for (bool first = true;; first = false) {
            const int d = first ? d0 : Neighbour(point, direction);
            direction = next[d];
            // A cell is flagged just before it is left, so the start is flagged on the first pass
            // and not again when the walk comes home.
            if (point.y() == seed.y()) {
                Flag(horz, horzFlag, horzMin, horzMax, point.x());
            }
            if (point.x() == seed.x()) {
                Flag(vert, vertFlag, vertMin, vertMax, point.y());
            }
            point = Step(point, d);
            // Reaching the start is not enough: a narrow shape can pass through it in the middle
            // of the walk. The round is over only when the next step would repeat the first one.
            if (point == start && Neighbour(point, direction) == d0) {
                break;
            }
            edge.push_back(point);
        }
        return Judge();
    }

    std::vector<unsigned char> mask;
    int w = 0, h = 0;
    QPoint seed;
    std::vector<int> horz, vert;
    // Parallel to horz and vert: entry i tells whether the walk stood on run end i.
    std::vector<bool> horzFlag, vertFlag;
    int horzIndex = 0, vertIndex = 0, horzMin = 0, horzMax = 0, vertMin = 0, vertMax = 0;
    std::vector<QPoint> edge;
};

// The walk starts where the run through the seed begins, at (10, 12), not at a corner. The 10 x 10
// square has 36 border pixels, and the start is repeated to close the ring: 37 points.
TEST(ImageEnclosed, SquareGivesItsRingCounterClockwiseAndClosed)
{
    auto picture = test::Picture(30, 30, Bgr{30, 60, 90});
    test::Rect(picture, Bgr{200, 100, 50}, 10, 8, 19, 17);  // 10 x 10
    enclosed tracer;
    ASSERT_TRUE(tracer.Search(picture, {14, 12}, 10, 0));
    std::vector<QPoint> ring;
    for (int y = 12; y <= 17; ++y) ring.push_back({10, y});   // down the left side from the seed's row
    for (int x = 11; x <= 19; ++x) ring.push_back({x, 17});   // along the bottom
    for (int y = 16; y >= 8; --y) ring.push_back({19, y});    // up the right side
    for (int x = 18; x >= 10; --x) ring.push_back({x, 8});    // along the top
    for (int y = 9; y <= 12; ++y) ring.push_back({10, y});    // down to the start again
    EXPECT_EQ(Points(tracer.Edge()), ring);
}

TEST(ImageEnclosed, SinglePixelIsOnePoint)
{
    auto picture = test::Picture(9, 9, kBlack);
    test::Rect(picture, kWhite, 4, 4, 4, 4);
    enclosed tracer;
    // The pixel is a block of 2 x 2 cells in the mask; all of them halve to (4, 4).
    ASSERT_TRUE(tracer.Search(picture, {4, 4}, 0, 0));
    EXPECT_EQ(Points(tracer.Edge()), std::vector<QPoint>{QPoint(4, 4)});
}

TEST(ImageEnclosed, RingGivesItsOuterBoundary)
{
    const QPoint c(30, 30);
    auto ring = test::Ring(61, c, 20, 12);
    auto disc = test::Ring(61, c, 20, -1);
    // 16 from the centre lies between the radii 12 and 20, so the seed is white in both pictures.
    const QPoint seed(c.x() - 16, c.y());  // the ring's left part, on the hole's middle row
    enclosed ofRing, ofDisc;
    ASSERT_TRUE(ofRing.Search(ring, seed, 0, 0));
    ASSERT_TRUE(ofDisc.Search(disc, seed, 0, 0));
    EXPECT_EQ(Points(ofRing.Edge()), Points(ofDisc.Edge()));
}

// The squares meet only where (7, 7) and (8, 8) touch. The outline must stay on the seed's square.
TEST(ImageEnclosed, RegionsTouchingAtACornerStayApart)
{
    auto picture = test::Picture(20, 20, kBlack);
    test::Rect(picture, kWhite, 2, 2, 7, 7);
    test::Rect(picture, kWhite, 8, 8, 13, 13);
    enclosed tracer;
    ASSERT_TRUE(tracer.Search(picture, {4, 4}, 0, 0));
    for (const QPoint& p : Points(tracer.Edge())) {
        EXPECT_TRUE(p.x() >= 2 && p.x() <= 7 && p.y() >= 2 && p.y() <= 7) << p.x() << "," << p.y();
    }
    // A square of 6 x 6 has 4 * 5 = 20 border pixels, and the closing point makes 21.
    EXPECT_EQ(tracer.Edge().Size(), 4 * 5 + 1);
}

// Random pictures of white blobs with holes and grey patches: every seed of the picture gives
// exactly the outline of the plain definition, so the compact mask and the crossing test that
// looks only at the walked cells change nothing.
TEST(ImageEnclosed, MatchesThePlainDefinitionOnRandomPictures)
{
    // A fixed start value gives the same pictures on every run, so a failing round can be
    // repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 12; ++round) {
        const int w = 24 + static_cast<int>(random() % 20);
        const int h = 18 + static_cast<int>(random() % 20);
        auto picture = test::Picture(w, h, kBlack);
        for (int k = 0; k < 14; ++k) {
            const QPoint c(static_cast<int>(random() % w), static_cast<int>(random() % h));
            const int r = 1 + static_cast<int>(random() % 6);
            const unsigned grey = random() % 3;
            const Bgr colour = grey == 0 ? kWhite : grey == 1 ? Bgr{100, 100, 100} : Bgr{1, 1, 1};
            if (random() % 2) {
                test::Disc(picture, colour, c, r);
            } else {
                test::Rect(picture, colour, c.x(), c.y(), c.x() + r, c.y() + r / 2);
            }
            if (random() % 3 == 0) {
                test::Disc(picture, kBlack, c, r / 2);
            }
        }
        // The mask is built from one random pixel, of whatever colour, and then serves all w x h
        // seeds below.
        const QPoint maskSeed(static_cast<int>(random() % w), static_cast<int>(random() % h));
        const int tolerance = static_cast<int>(random() % 2) * 20;
        Reference reference(picture, maskSeed, tolerance);
        enclosed tracer;
        ASSERT_TRUE(tracer.Search(picture, maskSeed, tolerance, 0) ||
                    tracer.Edge().IsEmpty());  // builds the mask either way
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::vector<QPoint> expected = reference.Search({x, y});
                EXPECT_EQ(tracer.Search(QPoint(x, y)), !expected.empty());
                ASSERT_EQ(Points(tracer.Edge()), expected) << "round " << round << " seed " << x << "," << y;
            }
        }
    }
}

// Pictures of white noise at several densities put every pixel in every neighbourhood the
// walk can meet: every seed still gives the plain definition's outline.
TEST(ImageEnclosed, MatchesThePlainDefinitionOnNoise)
{
    std::mt19937 random(23);
    for (const unsigned percent : {25u, 45u, 60u, 80u}) {
        const int w = 37, h = 29;
        auto picture = test::Picture(w, h, kBlack);
        test::Paint(picture, kWhite, [&](int, int) { return random() % 100 < percent; });
        Reference reference(picture, QPoint(0, 0), 0);
        enclosed tracer;
        ASSERT_TRUE(tracer.Search(picture, QPoint(0, 0), 0, 0) || tracer.Edge().IsEmpty());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::vector<QPoint> expected = reference.Search({x, y});
                EXPECT_EQ(tracer.Search(QPoint(x, y)), !expected.empty());
                ASSERT_EQ(Points(tracer.Edge()), expected) << percent << "% seed " << x << "," << y;
            }
        }
    }
}

// Makes the mask step and the cell test of enclosed callable from here. The sizes are those of the
// doubled mask, not of the picture.
struct MaskProbe : enclosed {
    using enclosed::_Initialize;
    using enclosed::_IsEnablePixel;
    int Width() const { return width; }
    int Height() const { return height; }
};

// The mask marks exactly the cells of the imaging kernel's doubled mask, for colours on and
// around the band's edges, pure white and near black, in rows of any length.
TEST(ImageEnclosed, MaskMatchesTheImagingKernel)
{
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(random() % 50);
        const int h = 1 + static_cast<int>(random() % 6);
        const int tolerance = static_cast<int>(random() % 70);
        const Bgr seed{static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                       static_cast<unsigned char>(random())};
        auto picture = test::Picture(w, h, seed);
        // Picks a channel value just below, on or just above either edge of the band, or close to
        // 0 or 255, then clamps it to a byte. The 12 in the index below must match the length of
        // the list.
        const auto near = [&](unsigned char c) {
            const int pick[] = {c - tolerance - 1, c - tolerance, c - tolerance + 1, c, c + tolerance - 1,
                                c + tolerance,     c + tolerance + 1, 0, 1, 2, 254, 255};
            const int v = pick[random() % 12];
            return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        };
        {
            // The lock lives in a block of its own, so that it is released before the two masks
            // read the picture.
            tools::direct2d::wic::lock pixels(picture, tools::direct2d::wic::lock::write);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (x == 0 && y == 0) {
                        continue;  // the seed
                    }
                    unsigned char* p = pixels.Bits() + y * pixels.Stride() + 4 * x;
                    p[0] = near(seed.b);
                    p[1] = near(seed.g);
                    p[2] = near(seed.r);
                    // Alpha is random, so a mask that took it into account on one side only would
                    // show up as a difference.
                    p[3] = static_cast<unsigned char>(random());
                }
            }
        }
        Reference reference(picture, {0, 0}, tolerance);
        MaskProbe probe;
        ASSERT_TRUE(probe._Initialize(picture, {0, 0}, tolerance, 0));
        ASSERT_EQ(probe.Width(), 2 * w);
        ASSERT_EQ(probe.Height(), 2 * h);
        // Starts one cell before the mask and ends one after it: those cells must read as off, not
        // as memory next to the mask.
        for (int y = -1; y <= 2 * h; ++y) {
            for (int x = -1; x <= 2 * w; ++x) {
                ASSERT_EQ(probe._IsEnablePixel(x, y), reference.On(x, y)) << "round " << round << " cell " << x << "," << y;
            }
        }
    }
}

TEST(ImageEnclosed, SeedOutsideFindsNothing)
{
    auto picture = test::Picture(40, 20, kWhite);
    ASSERT_TRUE(IImageFilters::ConvertMultiple16(picture));  // 32 wide, as the caller's copy
    tools::direct2d::wic empty;
    enclosed tracer;
    EXPECT_FALSE(tracer.Search(QPoint(1, 1)));  // no mask yet
    EXPECT_FALSE(tracer.Search(empty, {0, 0}, 10, 0));
    // The copy is 32 x 20, so 32 is the first column outside and 20 the first row outside.
    for (const QPoint seed : {QPoint(35, 5), QPoint(32, 5), QPoint(-1, 5), QPoint(5, 20), QPoint(5, -1)}) {
        EXPECT_FALSE(tracer.Search(picture, seed, 10, 0));
        EXPECT_TRUE(tracer.Edge().IsEmpty());
    }
    // Now the tracer holds a mask and an outline. A seed outside must clear that outline, not
    // leave the old one to be taken for its result.
    ASSERT_TRUE(tracer.Search(picture, {5, 5}, 10, 0));
    for (const QPoint seed : {QPoint(35, 5), QPoint(32, 5), QPoint(-1, 5), QPoint(5, 20), QPoint(5, -1)}) {
        EXPECT_FALSE(tracer.Search(seed));
        EXPECT_TRUE(tracer.Edge().IsEmpty());
    }
}

// The memory is declared before the tracer so that it outlives it. It is asked once, with no
// second try, and the failed search leaves no mask for the later search by point.
TEST(ImageEnclosed, MaskThatCannotBeHadFailsTheSearch)
{
    auto picture = test::Picture(40, 30, kBlack);
    test::Rect(picture, kWhite, 5, 5, 20, 20);
    test::FailingMemory memory;
    enclosed tracer(&memory);
    EXPECT_FALSE(tracer.Search(picture, {10, 10}, 0, 0));
    EXPECT_EQ(memory.asked, 1);
    EXPECT_TRUE(tracer.Edge().IsEmpty());
    EXPECT_FALSE(tracer.Search(QPoint(10, 10)));
}

TEST(ImageEnclosed, SmoothingNeedsThreeSegmentsOfPoints)
{
    enclosed::spline curve;
    // One point short of what level 1 needs: Smooth refuses and leaves no points behind.
    const auto five = Array({{0, 0}, {6, 0}, {12, 6}, {12, 12}, {0, 0}});
    EXPECT_FALSE(curve.Smooth(five, 1));
    EXPECT_TRUE(curve.Points().IsEmpty());
    EXPECT_FALSE(curve.Smooth(five, 0));

    // Level 1: two curve points per segment through the control points 0, 1, 3, 5, 5, 0.
    const auto six = Array({{0, 0}, {6, 0}, {9, 3}, {12, 6}, {9, 9}, {6, 12}});
    ASSERT_TRUE(curve.Smooth(six, 1));
    const auto points = Points(curve.Points());
    ASSERT_GE(points.size(), 2u);
    // Three segments of two points each and the closing point give seven at most.
    EXPECT_LE(points.size(), 7u);
    // c0 = (0, 0), c1 = (6, 0) and c2 = (12, 6), the fourth point of the list: x = (0 + 24 + 12) /
    // 6 = 6, y = (0 + 0 + 6) / 6 = 1.
    EXPECT_EQ(points.front(), QPoint(6, 1));  // (c0 + 4 c1 + c2) / 6 at t = 0
    EXPECT_EQ(points.front(), points.back());

    // A small square's outline is too short for level 1: the thinned, closed outline stays.
    auto picture = test::Picture(9, 9, kBlack);
    test::Rect(picture, kWhite, 3, 3, 4, 4);
    enclosed tracer;
    // The search still succeeds when smoothing is refused; it then returns the five points of the
    // 2 x 2 square as traced.
    ASSERT_TRUE(tracer.Search(picture, {3, 3}, 0, 1));
    EXPECT_EQ(Points(tracer.Edge()), (std::vector<QPoint>{{3, 3}, {3, 4}, {4, 4}, {4, 3}, {3, 3}}));
}

TEST(ImageEnclosed, SmoothingLevelsAboveFortyAreClamped)
{
    auto picture = test::Picture(200, 200, kBlack);
    test::Disc(picture, kWhite, {100, 100}, 80);
    enclosed tracer;
    ASSERT_TRUE(tracer.Search(picture, {100, 100}, 0, 0));
    const array<QPoint> outline = tracer.Edge();
    // Makes sure that the outline is long enough for level 40, which needs far more points than
    // level 1.
    ASSERT_GE(outline.Size(), 300);

    enclosed::spline at40, above;
    ASSERT_TRUE(at40.Smooth(outline, 40));  // 100 points per segment: 101 weights
    // Just over the limit, well over it, and far too large to be used as a level: all three must
    // give the curve of level 40.
    for (int level : {41, 100, 1 << 20}) {
        ASSERT_TRUE(above.Smooth(outline, level));
        EXPECT_EQ(Points(above.Points()), Points(at40.Points())) << "level " << level;
    }
    // The same limit must hold when the level comes in through Search, which traces first and then
    // smooths.
    ASSERT_TRUE(tracer.Search(picture, {100, 100}, 0, 1000));
    EXPECT_EQ(Points(tracer.Edge()), Points(at40.Points()));
}

}  // namespace
}  // namespace zel::shape::image
