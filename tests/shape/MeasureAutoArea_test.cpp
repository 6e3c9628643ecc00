// The area enclosed by a traced contour, and the automatic area that traces the region of the
// clicked colour: known squares and rings, the blob labeling's count of the same outline, a
// uniform background filled to the border, a saturated particle, a seed beyond the traced
// width, a new search after a change of tolerance.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "fzmodule/measure/labeling.h"
#include "shape/image/enclosed.h"
#include "shape/measure/AutoArea.h"
#include "shape/measure/ContourArea.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::AutoArea;
using measure::ContourArea;
using tools::container::array;

// The closed outline the region tracer gives for the region of the colour at seed.
array<QPoint> Outline(tools::direct2d::wic& picture, QPoint seed, int tolerance = 10)
{
    image::enclosed tracer;
    EXPECT_TRUE(tracer.Search(picture, seed, tolerance, 0));
    return tracer.Edge();
}

// The same count by the blob labeling: the outline's pixels set on a white picture (a traced
// outline steps from pixel to neighbouring pixel), every blob with the holes it encloses.
int LabeledArea(const array<QPoint>& contour)
{
    int minX = contour[0].x(), maxX = minX, minY = contour[0].y(), maxY = minY;
    for (int i = 0; i < contour.Size(); ++i) {
        minX = std::min(minX, contour[i].x()), maxX = std::max(maxX, contour[i].x());
        minY = std::min(minY, contour[i].y()), maxY = std::max(maxY, contour[i].y());
    }
    const int w = maxX - minX + 24, h = maxY - minY + 24;
    tools::direct2d::wic picture = Picture(w, h, kWhite);
    Paint(picture, kBlack, [&](int x, int y) {
        for (int i = 0; i < contour.Size(); ++i)
            if (contour[i].x() - minX + 2 == x && contour[i].y() - minY + 2 == y)
                return true;
        return false;
    });
    fzmodule::measure::Labeling labeling;
    EXPECT_TRUE(labeling.Exec(nullptr, picture, fzmodule::Rect{0, 0, w - 1, h - 1}, 140, false, 1));
    int sum = 0;
    for (int i = 0; i < labeling.Area().Size(); ++i)
        sum += labeling.Area()[i];
    return sum;
}

struct RegionCase {
    const char* name;
    QPoint seed;
    int expected;
    void (*draw)(tools::direct2d::wic&);
};

TEST(MeasureAutoContourArea, CountsTheOutlineAndEverythingItEncloses)
{
    const RegionCase cases[] = {
        {"square 10 x 10", {25, 25}, 100, [](tools::direct2d::wic& p) { Box(p, 20, 20, 10, 10, kGrey); }},
        {"square 1 x 1", {20, 20}, 1, [](tools::direct2d::wic& p) { Box(p, 20, 20, 1, 1, kGrey); }},
        {"bar 13 x 3 (16 wide work picture)", {25, 21}, 39, [](tools::direct2d::wic& p) { Box(p, 20, 20, 13, 3, kGrey); }},
        {"bar 14 x 3 (32 wide work picture)", {25, 21}, 42, [](tools::direct2d::wic& p) { Box(p, 20, 20, 14, 3, kGrey); }},
        {"ring 12 x 12 with a 4 x 4 hole", {21, 21}, 144,
         [](tools::direct2d::wic& p) {
             Box(p, 20, 20, 12, 12, kGrey);
             Box(p, 24, 24, 4, 4, kBlack);
         }},
        {"disc of radius 8", {30, 30}, 0,  // counted below against the pixels painted
         [](tools::direct2d::wic& p) {
             Paint(p, kGrey, [](int x, int y) { return (x - 30) * (x - 30) + (y - 30) * (y - 30) <= 64; });
         }},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        tools::direct2d::wic picture = Picture(64, 64, kBlack);
        c.draw(picture);
        const array<QPoint> outline = Outline(picture, c.seed);
        int expected = c.expected;
        if (expected == 0)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    expected += (x - 30) * (x - 30) + (y - 30) * (y - 30) <= 64;
        EXPECT_EQ(expected, ContourArea(outline.Span()));
        EXPECT_EQ(LabeledArea(outline), ContourArea(outline.Span()));
    }
}

// Outlines that wind in and out (a spiral arm, combs, random clusters of discs) enclose what
// the blob labeling finds inside them, however the runs of their rows are nested.
TEST(MeasureAutoContourArea, WindingOutlinesEncloseWhatTheLabelingFinds)
{
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::function<bool(int, int)> inside;
        if (round == 0) {
            // A spiral arm around a centre.
            inside = [](int x, int y) {
                const double dx = x - 48, dy = y - 48, r = std::hypot(dx, dy);
                const double turn = std::fmod(std::atan2(dy, dx) + 3.141592653589793 + r / 6.0, 2 * 3.141592653589793);
                return r > 4 && r < 44 && turn < 1.6;
            };
        } else if (round == 1) {
            // A comb: teeth down from a top bar, teeth up between them from a bottom bar.
            inside = [](int x, int y) {
                const bool bars = x >= 8 && x < 88 && ((y >= 8 && y < 11) || (y >= 80 && y < 83));
                const bool down = x >= 8 && x < 88 && (x - 8) % 8 < 2 && y >= 8 && y < 68;
                const bool up = x >= 12 && x < 88 && (x - 12) % 8 < 2 && y >= 30 && y < 83;
                const bool side = x >= 86 && x < 88 && y >= 8 && y < 83;
                return bars || down || up || side;
            };
        } else {
            // A cluster of discs, each beside the last.
            std::vector<std::array<int, 3>> discs;
            int cx = 48, cy = 48;
            for (int i = 0; i < 3 + round % 7; ++i) {
                discs.push_back({cx, cy, 3 + static_cast<int>(random() % 9)});
                cx = std::clamp(cx + static_cast<int>(random() % 17) - 8, 16, 80);
                cy = std::clamp(cy + static_cast<int>(random() % 17) - 8, 16, 80);
            }
            inside = [discs](int x, int y) {
                for (const auto& [dx, dy, r] : discs)
                    if ((x - dx) * (x - dx) + (y - dy) * (y - dy) <= r * r)
                        return true;
                return false;
            };
        }
        tools::direct2d::wic picture = Picture(96, 96, kBlack);
        Paint(picture, kGrey, inside);
        QPoint seed(-1, -1);
        for (int y = 0; y < 96 && seed.x() < 0; ++y)
            for (int x = 0; x < 96 && seed.x() < 0; ++x)
                if (inside(x, y))
                    seed = QPoint(x, y);
        const array<QPoint> outline = Outline(picture, seed);
        ASSERT_FALSE(outline.IsEmpty());
        EXPECT_EQ(LabeledArea(outline), ContourArea(outline.Span()));
    }
}

TEST(MeasureAutoContourArea, EdgeCases)
{
    EXPECT_EQ(0, ContourArea({}));
    array<QPoint> one;
    one.Add(QPoint(-5, 7));
    EXPECT_EQ(1, ContourArea(one.Span()));
    // An open hook: nothing enclosed, only its six pixels.
    array<QPoint> hook;
    for (int x = 0; x < 5; ++x)
        hook.Add(QPoint(x, 0));
    hook.Add(QPoint(4, 1));
    EXPECT_EQ(6, ContourArea(hook.Span()));
    EXPECT_EQ(LabeledArea(hook), ContourArea(hook.Span()));
    // Points a pixel or more apart are joined: the corners of a 6 x 4 box enclose it.
    array<QPoint> corners;
    for (QPoint p : {QPoint(0, 0), QPoint(5, 0), QPoint(5, 3), QPoint(0, 3), QPoint(0, 0)})
        corners.Add(p);
    EXPECT_EQ(24, ContourArea(corners.Span()));
}

class MeasureAutoArea : public MeasureAutoWorld {
protected:
    AutoArea* Click(float x, float y, int gradation = 10, int smooth = 0)
    {
        mSetting.AutoAreaGradation() = gradation;
        mSetting.AutoAreaSmooth() = smooth;
        auto* area = new AutoArea(At(x, y));
        mPlane->Add(area);
        area->Plot(0, At(x, y));
        area->Plot(1, At(x, y));
        area->EndCreate();
        return area;
    }
};

TEST_F(MeasureAutoArea, AClickOnAUniformBackgroundFillsToTheBorder)
{
    Show(Picture(64, 40, kGrey));
    AutoArea* area = Click(10, 10);
    EXPECT_EQ(64 * 40, area->Area());
    EXPECT_DOUBLE_EQ(64.0 * 40.0, area->Result(measure::MeasureItem::eArea)->Pixel());
    // The traced outline runs through the border pixels' centres and is closed already: no
    // segment is added back to the start.
    EXPECT_NEAR(2.0 * (63 + 39), area->Result(measure::MeasureItem::ePerimeter)->Pixel(), 1e-9);
}

TEST_F(MeasureAutoArea, SaturatedParticleAndWhiteBackgroundHaveAreas)
{
    tools::direct2d::wic picture = Picture(64, 48, kBlack);
    Box(picture, 20, 10, 10, 8, kRed);
    Show(picture);
    EXPECT_EQ(80, Click(24, 14)->Area());
    // White: the outline runs round the border and encloses the black box as a hole.
    tools::direct2d::wic white = Picture(64, 48, kWhite);
    Box(white, 20, 10, 10, 8, kBlack);
    Show(white);
    EXPECT_EQ(64 * 48, Click(2, 2)->Area());
}

// The tracer sees the picture cut to a multiple of 16 wide: a seed in the columns cut off
// finds nothing, and one outside the picture neither.
TEST_F(MeasureAutoArea, SeedsOutsideTheTracedPictureFindNothing)
{
    Show(Picture(40, 20, kGrey));
    for (float x : {35.0f, 45.0f, -3.0f}) {
        AutoArea* area = Click(x, 5);
        EXPECT_EQ(0, area->Area()) << x;
        EXPECT_EQ(0, area->Points().Size()) << x;
        EXPECT_EQ(0.0, area->Result(measure::MeasureItem::eArea)->Pixel()) << x;
    }
    EXPECT_EQ(32 * 20, Click(31, 5)->Area());
}

TEST_F(MeasureAutoArea, ANewToleranceSearchesTheSameSeedAgain)
{
    tools::direct2d::wic picture = Picture(64, 40, kBlack);
    Box(picture, 10, 10, 20, 20, Bgr{100, 100, 100});
    Box(picture, 30, 10, 20, 20, Bgr{130, 130, 130});
    Show(picture);
    AutoArea* area = Click(15, 15, 10);
    EXPECT_EQ(400, area->Area());
    const QPoint seed = area->Seed();
    area->Gradation() = 40;
    area->Recalc();
    EXPECT_EQ(800, area->Area());
    EXPECT_EQ(seed, area->Seed());
    EXPECT_DOUBLE_EQ(800.0, area->Result(measure::MeasureItem::eArea)->Pixel());
}

}  // namespace
}  // namespace zel::shape::test
