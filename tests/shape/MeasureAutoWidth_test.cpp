// The automatic width on pictures drawn here: the edges of a stripe along a row, a column and a
// drawn line, a walk that reaches the border, and the colour band whose end clamped at 0 or 255
// holds its limit.

#include <gtest/gtest.h>

#include "imaging/edge/search.h"
#include "imaging/enclosed/binary.h"
#include "shape/measure/AutoWidth.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::AutoWidth;

class MeasureAutoWidth : public MeasureAutoWorld {
protected:
    // A width of the mode made by the controller's plots: a press at a (and, in mode 2, the
    // line drawn to b), then the end of creation.
    AutoWidth* Width(int mode, int gradation, float ax, float ay, float bx = -1, float by = -1)
    {
        mSetting.AutoWidthMode() = mode;
        mSetting.AutoWidthGradataion() = gradation;
        auto* width = new AutoWidth(At(ax, ay));
        mPlane->Add(width);
        width->Plot(0, At(ax, ay));
        width->Plot(1, mode == 2 ? At(bx, by) : At(ax, ay));
        width->EndCreate();
        return width;
    }
    static double Pixels(AutoWidth* width) { return width->Result(measure::MeasureItem::eLength)->Pixel(); }
};

struct StripeCase {
    const char* name;
    int mode;
    float ax, ay, bx, by;
    double expected;
};

// A grey stripe 20 pixels wide (x 40 to 59) and a grey band 12 pixels high (y 30 to 41) on
// black: a row across the stripe, a column across the band, lines along them.
TEST_F(MeasureAutoWidth, EdgesOfAStructureGiveItsWidthInEveryMode)
{
    tools::direct2d::wic picture = Picture(100, 80, kBlack);
    Box(picture, 40, 0, 20, 30, kGrey);
    Box(picture, 0, 30, 100, 12, kGrey);
    Show(picture);
    const StripeCase cases[] = {
        {"row across the stripe", 0, 50, 10, 0, 0, 20.0},
        {"column across the band", 1, 10, 35, 0, 0, 12.0},
        {"drawn row", 2, 45, 10, 55, 10, 20.0},
        {"drawn column", 2, 10, 32, 10, 40, 12.0},
    };
    for (const StripeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AutoWidth* width = Width(c.mode, 10, c.ax, c.ay, c.bx, c.by);
        EXPECT_NEAR(c.expected, Pixels(width), 1e-9);
        EXPECT_EQ(c.mode == 2 ? 4 : 3, width->Points().Size());
    }
}

// A uniform picture: nothing leaves the band, so both walks end at the border.
TEST_F(MeasureAutoWidth, AWalkThatReachesTheBorderEndsThere)
{
    Show(Picture(64, 40, kGrey));
    EXPECT_NEAR(64.0, Pixels(Width(0, 5, 20, 20)), 1e-9);
    EXPECT_NEAR(40.0, Pixels(Width(1, 5, 20, 20)), 1e-9);
    EXPECT_NEAR(64.0, Pixels(Width(2, 5, 20, 20, 30, 20)), 1e-9);
}

// White and saturated red seeds: their band reaches 255 (and 0), and a pixel at the limit is
// inside; before, such a seed left its own band at once.
TEST_F(MeasureAutoWidth, WhiteBackgroundAndSaturatedRedParticleHaveTheirWidths)
{
    tools::direct2d::wic picture = Picture(80, 40, kWhite);
    Box(picture, 30, 10, 16, 20, kRed);
    Show(picture);
    EXPECT_NEAR(80.0, Pixels(Width(0, 8, 5, 5)), 1e-9) << "white background, row to both borders";
    EXPECT_NEAR(16.0, Pixels(Width(0, 8, 35, 20)), 1e-9) << "red particle across";
    EXPECT_NEAR(20.0, Pixels(Width(1, 8, 35, 20)), 1e-9) << "red particle down";
}

TEST_F(MeasureAutoWidth, MovingTheSeedSearchesAgainThere)
{
    tools::direct2d::wic picture = Picture(100, 40, kBlack);
    Box(picture, 10, 0, 10, 40, kGrey);
    Box(picture, 60, 0, 30, 40, kGrey);
    Show(picture);
    AutoWidth* width = Width(0, 10, 15, 20);
    EXPECT_NEAR(10.0, Pixels(width), 1e-9);
    ability::IDrag::Param drag(tools::direct2d::sizef(60.0f, 0.0f), tools::direct2d::sizef(100, 40), &mCalibration,
                               1.0, tools::graphic::pointd(), tools::graphic::pointd());
    width->Move(drag);
    EXPECT_NEAR(30.0, Pixels(width), 1e-9);
    EXPECT_DOUBLE_EQ(75.0, width->Points()[0].x);
}

TEST_F(MeasureAutoWidth, SolidLinesAreAliasedDrawnSlantsAreNot)
{
    Show(Picture(64, 64, kGrey));
    EXPECT_TRUE(Width(0, 5, 20, 20)->IsAliased());
    EXPECT_FALSE(Width(2, 5, 10, 10, 30, 25)->IsAliased());
    EXPECT_TRUE(Width(2, 5, 10, 10, 30, 10)->IsAliased());
}

// The band of one channel: seed value v, tolerance t; which values lie inside.
struct BandCase {
    int seed, tolerance;
    int value;
    bool inside;
};

TEST(MeasureAutoBand, AClampedEndHoldsItsLimitOtherEndsStayStrict)
{
    const BandCase cases[] = {
        {255, 10, 255, true},   // upper end clamped: 255 inside
        {255, 10, 245, false},  // lower end strict
        {255, 10, 246, true},
        {0, 10, 0, true},       // lower end clamped: 0 inside
        {0, 10, 10, false},     // upper end strict
        {10, 10, 0, true},      // 10 - 10 reaches 0
        {100, 10, 90, false},   // neither end clamped: strict as before
        {100, 10, 110, false},
        {100, 10, 109, true},
        {255, 0, 255, false},   // tolerance 0 still lets nothing in
        {0, 0, 0, false},
        {128, 0, 128, false},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << " tolerance " << c.tolerance << " value " << c.value);
        // Seed pixel at (0, 0), tested pixel at (1, 0); the other channels match with room.
        uint8_t row[8] = {static_cast<uint8_t>(c.seed), 128, 128, 255, static_cast<uint8_t>(c.value), 128, 128, 255};
        tools::align16 band;
        imaging::edge::search_condition(band, row, 8, static_cast<unsigned char>(c.tolerance), 0, 0);
        const auto found = imaging::edge::search_horz(band, row, 2, 8, 0, 0, false, true);
        // The walk passes the tested pixel (-1: the row ended inside) or stops on it.
        EXPECT_EQ(c.inside, found.x < 0);
        uint8_t mask[2 * 2 * 2] = {};
        imaging::enclosed::binary(mask, row, 2, 1, 8, static_cast<unsigned char>(c.tolerance), 0, 0);
        EXPECT_EQ(c.inside ? 255 : 0, mask[2]);
    }
}

}  // namespace
}  // namespace zel::shape::test
