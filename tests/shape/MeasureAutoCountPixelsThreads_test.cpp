// The automatic count measures what is in the picture: every particle within the limits
// counts, however few pixels it has, with its pixel count as its area; and the counted
// rectangle, its ratio and the particles' values are the same at every zoom and recount.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "control/window/Wait.h"
#include "shape/measure/ACount.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::ACount;
using plain = tools::graphic::pointd;

class MeasureAutoCountPixelsThreads : public MeasureAutoWorld {
protected:
    void SetUp() override
    {
        MeasureAutoWorld::SetUp();
        mSetting.AutoCountAreaMin() = 1;
        mSetting.AutoCountAreaMaxRatio() = 0.5f;
    }

    ability::Parameter ZoomParameter(double zoom) const { return ability::Parameter{&mCalibration, zoom, plain()}; }

    // A count dragged from a to b (view pixels) at the view's zoom, counted to its end.
    ACount* Counted(float ax, float ay, float bx, float by)
    {
        auto* count = PlottedCount(ax, ay, bx, by);
        EXPECT_EQ(count, count->EndCreate());
        count->EndMove(ZoomParameter(mView.mPresenter.mZoom));
        Finish(count);
        return count;
    }
    static void Finish(ACount* count)
    {
        if (count->Progress())
            count->Progress()->hide();  // never painted: see the count's own thread tests
        EXPECT_TRUE(Spin([count] { return !count->IsCounting(); }));
    }
    // The view zoomed as the plane passes a zoom change on to its shapes.
    void Zoom(ACount* count, double zoom)
    {
        mView.mPresenter.mZoom = zoom;
        count->ChangeScale(ZoomParameter(zoom));
    }
    static std::vector<int> Areas(ACount* count)
    {
        std::vector<int> areas;
        for (int i = 0; i < count->Children().Size(); ++i)
            areas.push_back(static_cast<ACount::Child*>(count->Children()[i])->Area());
        std::sort(areas.begin(), areas.end());
        return areas;
    }
    // The counted rectangle in picture pixels, from its corners' current positions.
    plain Size(ACount* count) const
    {
        const auto& p = count->Points();
        const double z = mView.mPresenter.mZoom;
        return plain((p[1].x - p[0].x) / z, (p[1].y - p[0].y) / z);
    }
};

TEST_F(MeasureAutoCountPixelsThreads, ParticlesOfOneAndTwoPixelsAreCountedWithTheirPixelCount)
{
    tools::direct2d::wic picture = Picture(100, 40, kBlack);
    std::vector<int> expected;
    int x = 4;
    const auto put = [&](int w, int h, int y) {
        Box(picture, x, y, w, h, kWhite);
        expected.push_back(w * h);
        x += w + 3;
    };
    for (int i = 0; i < 5; ++i)
        put(1, 1, 6);
    for (int i = 0; i < 3; ++i)
        put(2, 1, 12);
    for (int i = 0; i < 3; ++i)
        put(1, 2, 18);
    x = 4;
    put(3, 1, 26);
    put(1, 3, 26);
    // A diagonal line one pixel wide: its pixels touch only at corners, so each is a particle.
    for (int i = 0; i < 4; ++i) {
        Box(picture, 60 + i, 26 + i, 1, 1, kWhite);
        expected.push_back(1);
    }
    Show(picture);
    ACount* count = Counted(0, 0, 96, 39);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Areas(count), expected);
    int total = 0;
    for (int a : expected)
        total += a;
    EXPECT_EQ(count->TotalArea(), total);
    EXPECT_EQ(count->Result(measure::MeasureItem::eCount)->RawValue(), static_cast<double>(expected.size()));
}

// 500 pixels of particles in a rectangle of 100 x 50 picture pixels, counted at zoom 1, then
// seen at zoom 2 and 0.5 and counted again there.
TEST_F(MeasureAutoCountPixelsThreads, TheRectangleAndItsRatiosHoldAtEveryZoom)
{
    tools::direct2d::wic picture = Picture(200, 100, kBlack);
    Box(picture, 20, 20, 20, 20, kWhite);  // 400
    Box(picture, 60, 30, 10, 10, kWhite);  // 100
    Show(picture);
    ACount* count = Counted(10, 10, 110, 60);
    ASSERT_EQ(count->Children().Size(), 2);
    const double ratio = 100.0 * 500.0 / (100.0 * 50.0);
    EXPECT_NEAR(count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), ratio, 1e-9);
    const auto particle = [&](int i, measure::MeasureItem::eType item) {
        return count->Children()[i]->Result(item)->RawValue();
    };
    const double ratio0 = particle(0, measure::MeasureItem::eAreaRatio);
    const double perimeter0 = particle(0, measure::MeasureItem::ePerimeter);
    const double area0 = particle(0, measure::MeasureItem::eArea);
    EXPECT_NEAR(ratio0, 100.0 * 400.0 / (100.0 * 50.0), 1e-9);

    for (double zoom : {2.0, 0.5}) {
        SCOPED_TRACE(zoom);
        Zoom(count, zoom);
        EXPECT_NEAR(count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), ratio, 1e-9) << "seen at the new zoom";
        EXPECT_NEAR(particle(0, measure::MeasureItem::eAreaRatio), ratio0, 1e-9);
        EXPECT_NEAR(particle(0, measure::MeasureItem::ePerimeter), perimeter0, 1e-9);
        count->Recalc();
        Finish(count);
        ASSERT_EQ(count->Children().Size(), 2);
        EXPECT_NEAR(Size(count).x, 100.0, 1e-9);
        EXPECT_NEAR(Size(count).y, 50.0, 1e-9);
        EXPECT_NEAR(count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), ratio, 1e-9) << "counted again at the new zoom";
        EXPECT_NEAR(particle(0, measure::MeasureItem::eAreaRatio), ratio0, 1e-9);
        EXPECT_NEAR(particle(0, measure::MeasureItem::ePerimeter), perimeter0, 1e-9);
        EXPECT_DOUBLE_EQ(particle(0, measure::MeasureItem::eArea), area0);
        // A second recount covers the same rectangle again.
        count->Recalc();
        Finish(count);
        EXPECT_NEAR(Size(count).x, 100.0, 1e-9);
        EXPECT_NEAR(Size(count).y, 50.0, 1e-9);
        EXPECT_NEAR(count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), ratio, 1e-9);
    }
}

// A C of 588 pixels open to the right, with a disc of 21 in its concavity on the C's centre of
// gravity, and a second C of 457 with nothing there: each particle is traced from its own pixels,
// so the first C is counted (not the disc twice) and every particle has its own pixel count.
TEST_F(MeasureAutoCountPixelsThreads, AParticleWhoseCentreLiesOnAnotherIsCountedItself)
{
    const auto c = [](int cx, int cy, int inner, int outer, int gap) {
        return [=](int x, int y) {
            const int dx = x - cx, dy = y - cy, d = dx * dx + dy * dy;
            return d <= outer * outer && d > inner * inner && !(dx > 0 && std::abs(dy) < gap);
        };
    };
    const auto first = c(30, 30, 8, 18, 10);
    const auto second = c(85, 30, 10, 17, 9);
    tools::direct2d::wic picture = Picture(120, 60, kBlack);
    Paint(picture, kWhite, first);
    Paint(picture, kWhite, second);
    // The first C's pixel count and centre of gravity, rounded.
    int area = 0, secondArea = 0;
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            if (first(x, y))
                ++area, sx += x, sy += y;
            secondArea += second(x, y);
        }
    const int gx = static_cast<int>(std::lround(sx / area)), gy = static_cast<int>(std::lround(sy / area));
    ASSERT_FALSE(first(gx, gy)) << "the centre lies in the concavity";
    const auto disc = [=](int x, int y) { return (x - gx) * (x - gx) + (y - gy) * (y - gy) <= 5; };
    int discArea = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            ASSERT_FALSE(disc(x, y) && (first(x + 1, y) || first(x - 1, y) || first(x, y + 1) || first(x, y - 1)));
            discArea += disc(x, y);
        }
    ASSERT_EQ((std::vector<int>{area, secondArea, discArea}), (std::vector<int>{588, 457, 21}));
    Paint(picture, kWhite, disc);
    Show(picture);

    ACount* count = Counted(0, 0, 120, 60);
    std::vector<int> expected = {area, secondArea, discArea};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Areas(count), expected);
    EXPECT_EQ(count->TotalArea(), area + secondArea + discArea);
    // The labels stay at the centres of gravity: the C's where the disc's is.
    const measure::Label* labels[2] = {nullptr, nullptr};
    for (int i = 0; i < count->Children().Size(); ++i) {
        auto* child = static_cast<ACount::Child*>(count->Children()[i]);
        if (child->Area() == area)
            labels[0] = &child->ResultLabel();
        if (child->Area() == discArea)
            labels[1] = &child->ResultLabel();
    }
    ASSERT_TRUE(labels[0] && labels[1]);
    EXPECT_DOUBLE_EQ(labels[0]->Position().x, labels[1]->Position().x);
    EXPECT_DOUBLE_EQ(labels[0]->Position().y, labels[1]->Position().y);
}

// Particles touching the right edge, the last row and the corner of pictures whose widths are no
// multiples of 16, counted as a whole: every one whole, and the rectangle is the picture.
TEST_F(MeasureAutoCountPixelsThreads, AWholePictureCountsItsLastRowAndColumns)
{
    for (const auto& [w, h] : {std::pair{100, 60}, {123, 77}, {161, 45}, {207, 64}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        tools::direct2d::wic picture = Picture(w, h, kBlack);
        Box(picture, 0, 0, 3, 5, kWhite);           // the top-left corner: 15
        Box(picture, w - 6, 10, 6, 8, kWhite);      // the right edge: 48
        Box(picture, 20, h - 5, 10, 5, kWhite);     // the last row: 50
        Box(picture, w - 4, h - 3, 4, 3, kWhite);   // the bottom-right corner: 12
        Show(picture);
        auto* count = PlottedCount(40, 30, 40, 30);
        ASSERT_EQ(count, count->EndCreate());
        Finish(count);
        EXPECT_EQ(count->CropRect(), QRect(0, 0, w, h));
        EXPECT_EQ(Areas(count), (std::vector<int>{12, 15, 48, 50}));
        EXPECT_NEAR(count->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 100.0 * 125 / (w * h), 1e-9);
        mPlane->RemoveAll();
    }
}

// Particles of 4, 6, 9, 12, 16 and 20 pixels, two of each. After a removal by size the count of
// the same rectangle again, and a new count of it with the settings the removal left, find
// exactly the particles that were left; so for rectangles of several sizes, both directions.
TEST_F(MeasureAutoCountPixelsThreads, ARemovalBySizeHoldsForTheNextCounts)
{
    tools::direct2d::wic picture = Picture(200, 70, kBlack);
    int x = 3;
    for (const auto& [bw, bh] : {std::pair{2, 2}, {2, 2}, {2, 3}, {3, 2}, {3, 3}, {3, 3}, {3, 4}, {4, 3}, {4, 4},
                                 {4, 4}, {4, 5}, {5, 4}}) {
        Box(picture, x, 10, bw, bh, kWhite);
        x += bw + 3;
    }
    Show(picture);
    struct Case {
        bool larger;
        int reference;
        std::vector<int> left;
    };
    const Case cases[] = {
        {false, 9, {12, 12, 16, 16, 20, 20}},
        {true, 12, {4, 4, 6, 6, 9, 9}},
        {false, 4, {6, 6, 9, 9, 12, 12, 16, 16, 20, 20}},
        {true, 20, {4, 4, 6, 6, 9, 9, 12, 12, 16, 16}},
    };
    for (const Case& c : cases)
        for (float right : {150.0f, 157.0f, 131.0f, 199.0f}) {
            SCOPED_TRACE(testing::Message() << (c.larger ? "from " : "up to ") << c.reference << ", " << right);
            mSetting.AutoCountAreaMin() = 1;
            mSetting.AutoCountAreaMaxRatio() = 0.5f;
            ACount* count = Counted(0, 0, right, 53);
            ASSERT_EQ(count->Children().Size(), 12);
            ACount::Child* reference = nullptr;
            for (int i = 0; i < count->Children().Size() && !reference; ++i)
                if (static_cast<ACount::Child*>(count->Children()[i])->Area() == c.reference)
                    reference = static_cast<ACount::Child*>(count->Children()[i]);
            ASSERT_NE(reference, nullptr);
            count->RemoveChildrenByArea(reference, c.larger);
            EXPECT_EQ(Areas(count), c.left) << "removed";
            count->Recalc();
            Finish(count);
            EXPECT_EQ(Areas(count), c.left) << "counted again";
            ACount* fresh = Counted(0, 0, right, 53);
            EXPECT_EQ(Areas(fresh), c.left) << "a new count with the settings";
            mPlane->RemoveAll();
        }
}

}  // namespace
}  // namespace zel::shape::test
