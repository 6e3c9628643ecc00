/*
 * Checks the search for parallel lines at equal spacing on two levels. The band step is called
 * directly through a derived struct, with hand-made vertical lines turned into objects and the
 * result turned back into plain x values. The whole search then runs on painted pictures, where
 * the returned spacing is checked together with the segments read from the same object afterwards.
 * A search that finds nothing returns -1 and leaves no segments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shape/image/parallel.h"
#include "tests/shape/image_pictures.h"

namespace zel::shape::image {
namespace {

using test::kBlack;
using test::kWhite;
using tools::graphic::pointd;

// Reaches the band step of the search.
struct Probe : parallel {
    using parallel::_AverageDistance;
    using parallel::_SearchEqualIntervalLine;
};

// Both ends share one x, so the gap between two lines is simply the difference of their x values.
parallel::lines Vertical(const std::vector<double>& xs)
{
    parallel::lines out;
    for (double x : xs) {
        out.Add(new parallel::line{pointd(x, 0), pointd(x, 150)});
    }
    return out;
}

std::vector<double> Xs(const parallel::lines& set)
{
    std::vector<double> out;
    for (int i = 0; i < set.Size(); ++i) {
        out.push_back(set[i]->first.x);
    }
    return out;
}

TEST(ImageParallel, EqualIntervalLinesOfOneBand)
{
    // An empty chain means that the step must leave the output empty.
    struct Case {
        std::vector<double> in;
        std::vector<double> chain;
    };
    const Case cases[] = {
        {{100, 140, 180, 220, 260}, {100, 140, 180, 220, 260}},
        {{100, 105, 140, 180, 220}, {100, 140, 180, 220}},  // 105 is a near duplicate of 100
        {{0, 40, 82, 124, 200}, {0, 40, 82}},               // 124 is a stray line; 118 / 40 is no gap
        {{100, 140, 185, 220, 260}, {}},                    // 220 is stray; no gap repeats its base
        {{100, 230}, {100, 230}},                           // two lines make the result
        {{100}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // A fresh probe for each case keeps one case's state out of the next.
        Probe probe;
        parallel::lines in = Vertical(c.in);
        parallel::lines out;
        probe._SearchEqualIntervalLine(out, in);
        EXPECT_EQ(Xs(out), c.chain) << "first line " << (c.in.empty() ? -1 : c.in[0]);
    }
}

TEST(ImageParallel, PictureNarrowerThan101FindsNothing)
{
    auto picture = test::Picture(100, 400, kWhite);
    // Five full-height bars, 20 apart, so the picture does hold regular stripes and still gives
    // nothing.
    for (int x = 10; x < 100; x += 20) {
        test::Rect(picture, kBlack, x, 0, x + 4, 399);
    }
    parallel search;
    EXPECT_EQ(search.Search(picture, 128), -1.0);
    EXPECT_EQ(search.Segment().Size(), 0);

    tools::direct2d::wic empty;
    EXPECT_EQ(search.Search(empty, 128), -1.0);
}

TEST(ImageParallel, StripesGiveTheirSpacing)
{
    struct Case {
        int spacing;
        int width;
    };
    for (const Case c : {Case{40, 6}, Case{57, 8}}) {
        auto picture = test::Picture(640, 600, kWhite);
        // Spacing 40 paints 13 stripes, from x 60 to 540; spacing 57 paints 9, from 60 to 516.
        for (int x = 60; x + c.width < 580; x += c.spacing) {
            test::Rect(picture, kBlack, x, 0, x + c.width - 1, 599);
        }
        parallel search;
        const double d = search.Search(picture, 128);
        EXPECT_DOUBLE_EQ(d, c.spacing);
        const parallel::lines lines = search.Segment();
        // Stops here on a short result, since the checks below index the first line.
        ASSERT_GE(lines.Size(), 2);
        // The redrawn lines keep the stripes' direction: straight down, not turned across.
        EXPECT_LT(std::fabs(lines[0]->second.x - lines[0]->first.x), 2.0);
        for (int i = 0; i < lines.Size(); ++i) {
            // Redrawn exactly parallel at exactly equal spacing, near the stripes' left edges.
            EXPECT_NEAR(lines[i]->first.x, lines[0]->first.x + i * d, 1e-9);
            EXPECT_NEAR(lines[i]->second.x - lines[i]->first.x, lines[0]->second.x - lines[0]->first.x, 1e-9);
            EXPECT_NEAR(lines[i]->first.x, 60 + i * c.spacing, 1.5);
            EXPECT_LT(lines[i]->first.y, lines[i]->second.y);
        }
    }
}

TEST(ImageParallel, ObjectsWithoutLongVerticalEdgesGiveNothing)
{
    auto picture = test::Picture(400, 400, kWhite);
    // Five discs with centres 60 apart: even spacing alone must not count as lines.
    for (int x = 60; x < 340; x += 60) {
        test::Disc(picture, kBlack, {x, 200}, 25);
    }
    parallel search;
    EXPECT_EQ(search.Search(picture, 128), -1.0);
    EXPECT_EQ(search.Segment().Size(), 0);
}

}  // namespace
}  // namespace zel::shape::image
