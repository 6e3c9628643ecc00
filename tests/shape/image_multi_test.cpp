#include <gtest/gtest.h>

#include <memory_resource>
#include <new>
#include <utility>
#include <vector>

#include "shape/image/multi.h"
#include "tests/shape/image_pictures.h"

namespace zel::shape::image::image_multi_test {
namespace {

using test::kBlack;
using test::kWhite;
using tools::container::array;
using tools::container::sptr;

std::vector<QPoint> Points(const array<QPoint>& a)
{
    return std::vector<QPoint>(a.Offset(0), a.Offset(0) + a.Size());
}

array<QPoint> Seeds(std::initializer_list<QPoint> list)
{
    array<QPoint> a;
    for (const QPoint& p : list) {
        a.Add(p);
    }
    return a;
}

// One outline as the queued search handed it over.
struct Found {
    QPoint seed;
    int index = -1;
    std::vector<QPoint> edge;
};

std::vector<Found> Drain(tools::thread::queue<multi::Group>& queue)
{
    std::vector<Found> out;
    while (!queue.IsEmpty()) {
        sptr<multi::Group> group;
        queue.Pop(group);
        for (const multi::Group::Outline& outline : group->outlines) {
            const auto points = group->Points(outline);
            out.push_back(Found{outline.seed, outline.index, {points.begin(), points.end()}});
        }
    }
    return out;
}

// The outline that a single region search gives on the same picture.
std::vector<QPoint> Alone(tools::direct2d::wic& picture, QPoint seed, int smooth = 0)
{
    enclosed tracer;
    return tracer.Search(picture, seed, 0, smooth) ? Points(tracer.Edge()) : std::vector<QPoint>{};
}

struct ImageMultiDiscs : ::testing::Test {
    tools::direct2d::wic picture = test::Picture(120, 60, kBlack);
    std::vector<QPoint> centres{{20, 30}, {60, 25}, {100, 35}};
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            test::Disc(picture, kWhite, centres[i], 8 + 2 * i);
        }
    }
};

TEST_F(ImageMultiDiscs, PlainSearchGivesTheOutlinesInSeedOrder)
{
    multi search;
    const auto seeds = Seeds({centres[2], centres[0], centres[1]});
    search.Search(picture, seeds, 0);
    ASSERT_EQ(search.Edges().Size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto outline = Points(search.Edges()[i]);
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(outline.front(), outline.back());
        EXPECT_EQ(outline, Alone(picture, seeds[i]));
    }
    // Smoothed outlines are the single search's smoothed outlines.
    search.Search(picture, seeds, 2);
    EXPECT_EQ(Points(search.Edges()[1]), Alone(picture, seeds[1], 2));
}

TEST_F(ImageMultiDiscs, SeedsOutsideOrOnBlackKeepTheirEntries)
{
    multi search;
    search.Search(picture, Seeds({{0, 0}, {-5, 30}}), 0);  // no white seed: nothing happens
    EXPECT_EQ(search.Edges().Size(), 0);
    search.Search(picture, Seeds({{-5, 30}, centres[0], {500, 30}, {60, 600}, {1, 1}}), 0);
    ASSERT_EQ(search.Edges().Size(), 5);
    EXPECT_TRUE(search.Edges()[0].IsEmpty());
    EXPECT_EQ(Points(search.Edges()[1]), Alone(picture, centres[0]));
    EXPECT_TRUE(search.Edges()[2].IsEmpty());
    EXPECT_TRUE(search.Edges()[3].IsEmpty());
    EXPECT_TRUE(search.Edges()[4].IsEmpty());
}

// Smoothed or not, each outline comes with its seed, the seed's index and the points the
// single search gives, moved by the offset.
TEST_F(ImageMultiDiscs, QueuedSearchPushesEveryOutlineWithItsOffset)
{
    for (const int smooth : {0, 2}) {
        SCOPED_TRACE(smooth);
        multi search;
        tools::thread::event cancel;
        tools::thread::queue<multi::Group> results;
        const QPoint offset(100, 50);
        search.Search(picture, Seeds({centres[0], {-3, 4}, centres[1], centres[2]}), smooth, cancel, results,
                      offset);
        EXPECT_TRUE(results.Event().IsEnable());
        const auto found = Drain(results);
        ASSERT_EQ(found.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(found[i].seed, centres[i]);  // the seed is not shifted
            EXPECT_EQ(found[i].index, i == 0 ? 0 : i + 1);
            std::vector<QPoint> shifted;
            for (const QPoint& p : Alone(picture, centres[i], smooth)) {
                shifted.push_back(p + offset);
            }
            EXPECT_EQ(found[i].edge, shifted);
        }
    }
}

// More seeds than go over at a time: every outline arrives, in the seeds' order, the last
// group's too, also once the groups have grown to their largest.
TEST(ImageMulti, OutlinesGoOverInGroupsAndAllArriveInOrder)
{
    // 160 seeds: a first group and part of the second, which is twice as large; 3100: the
    // groups of 64 up to the largest, one more of the largest and part of another.
    constexpr int first = int(multi::kQueueBatch), most = int(multi::kQueueBatchMost);
    static_assert(20 * 8 > first && 20 * 8 < 3 * first);
    static_assert(first * 31 == 64 + 128 + 256 + 512 + 1024 && most == 1024);
    static_assert(62 * 50 > first * 31 + most && 62 * 50 < first * 31 + 2 * most);
    for (const auto& [columns, rows] : {std::pair{20, 8}, std::pair{62, 50}}) {
        SCOPED_TRACE(columns * rows);
        // A disc of radius 3 in the middle of each cell of 10 x 10 pixels, painted in one pass.
        tools::direct2d::wic picture = test::Picture(columns * 10, rows * 10, kBlack);
        test::Paint(picture, kWhite, [](int x, int y) {
            const int dx = x % 10 - 5, dy = y % 10 - 5;
            return dx * dx + dy * dy <= 3 * 3;
        });
        array<QPoint> seeds;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                seeds.Add(QPoint(x * 10 + 5, y * 10 + 5));
        multi search;
        tools::thread::event cancel;
        tools::thread::queue<multi::Group> results;
        search.Search(picture, seeds, 0, cancel, results, {0, 0});
        const auto found = Drain(results);
        ASSERT_EQ(found.size(), size_t(columns * rows));
        // The discs are alike: each outline is the first disc's, moved by the disc's place.
        const std::vector<QPoint> one = Alone(picture, seeds[0]);
        for (int i = 0; i < columns * rows; ++i) {
            EXPECT_EQ(found[size_t(i)].index, i);
            std::vector<QPoint> moved;
            for (const QPoint& p : one)
                moved.push_back(p + seeds[i] - seeds[0]);
            EXPECT_EQ(found[size_t(i)].edge, moved) << i;
        }
    }
}

TEST_F(ImageMultiDiscs, CancelAlreadySetPushesNothing)
{
    multi search;
    tools::thread::event cancel;
    cancel.Set();
    tools::thread::queue<multi::Group> results;
    search.Search(picture, Seeds({centres[0], centres[1]}), 0, cancel, results, {0, 0});
    EXPECT_TRUE(results.IsEmpty());
    EXPECT_FALSE(results.Event().IsEnable());
}

TEST(ImageMulti, RingCentreMovesOntoTheRing)
{
    const QPoint c(40, 40);
    auto picture = test::Ring(81, c, 30, 18);
    auto filled = test::Ring(81, c, 30, -1);

    multi search;
    tools::thread::event cancel;
    tools::thread::queue<multi::Group> results;
    const auto seeds = Seeds({c});
    search.Search(picture, seeds, 0, cancel, results, {0, 0});
    // The hole's left edge on the centre's row is column 22; the ring's inner edge is 21.
    const QPoint moved(20, 40);
    EXPECT_EQ(seeds[0], moved);  // the caller's array sees the move
    const auto found = Drain(results);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].seed, moved);
    EXPECT_EQ(found[0].edge, Alone(filled, moved));
}

TEST(ImageMulti, CorrectionRefusesARegionThatDoesNotSpanTheSeed)
{
    // In the ring's hole, a small square lies left of the seed: its outline does not hold the
    // seed, so the ring is found by the rightward scan instead.
    const QPoint c(40, 40);
    auto picture = test::Ring(81, c, 30, 20);
    test::Rect(picture, kWhite, 26, 38, 30, 42);

    multi search;
    tools::thread::event cancel;
    tools::thread::queue<multi::Group> results;
    const auto seeds = Seeds({c});
    search.Search(picture, seeds, 0, cancel, results, {0, 0});
    const QPoint moved(c.x() + 20 + 2, c.y());  // one column right of the ring's inner edge
    EXPECT_EQ(seeds[0], moved);
    const auto found = Drain(results);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].seed, moved);
}

TEST_F(ImageMultiDiscs, MaskThatCannotBeHadFindsNothing)
{
    test::FailingMemory memory;
    multi search(&memory);
    search.Search(picture, Seeds({centres[0]}), 0);
    ASSERT_EQ(search.Edges().Size(), 1);
    EXPECT_TRUE(search.Edges()[0].IsEmpty());
    tools::thread::event cancel;
    tools::thread::queue<multi::Group> results;
    search.Search(picture, Seeds({centres[0]}), 0, cancel, results, {0, 0});
    EXPECT_TRUE(results.IsEmpty());
}

}  // namespace
}  // namespace zel::shape::image::image_multi_test
