// The histogram's counts, automatic threshold and handles, and the control's reports.

#include <vector>

#include "control/custom/Histogram.h"
#include "control/custom/HistogramRange.h"
#include "tests/control/control_fixture.h"
#include "tools/graphic/dib.h"

namespace zel::test {
namespace {

using control::custom::HistogramRange;
using tools::graphic::dib;

// A picture of width x 1 whose first `split` pixels are grey a and the rest grey b.
dib TwoTone(int width, int split, int a, int b)
{
    // A pixel takes four bytes and the three colour bytes are equal, so all channels give the same
    // counts. With split equal to width the picture has a single tone.
    dib picture;
    picture.Alloc(width, 1);
    for (int x = 0; x < width; ++x) {
        uint8_t* p = picture.Row(0) + 4 * x;
        const int v = x < split ? a : b;
        p[0] = p[1] = p[2] = uint8_t(v);
        p[3] = 255;
    }
    return picture;
}

TEST(HistogramRange, WhitePictureCountsOnlyAt255)
{
    HistogramRange range;
    ASSERT_TRUE(range.Count(TwoTone(8, 8, 255, 255)));
    // For a grey picture all four channels must agree, so the same expectations serve for each of
    // them.
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(8u, range.Counts().Count(channel, 255)) << channel;
        for (int v = 0; v < 255; ++v)
            ASSERT_EQ(0u, range.Counts().Count(channel, v)) << channel << " " << v;
        EXPECT_DOUBLE_EQ(255.0, range.Mean(channel));
    }
}

TEST(HistogramRange, EmptyPictureKeepsTheCounts)
{
    HistogramRange range;
    ASSERT_TRUE(range.Count(TwoTone(4, 4, 10, 10)));
    // A picture without pixels is refused with false, and the earlier four pixels of value 10
    // remain counted.
    EXPECT_FALSE(range.Count(dib()));
    EXPECT_EQ(4u, range.Counts().Count(0, 10));
}

struct ThresholdCase {
    const char* name;
    int split, a, b, expected;
};

class HistogramThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(HistogramThreshold, SeparatesTheTwoClasses)
{
    const ThresholdCase& c = GetParam();
    HistogramRange range;
    ASSERT_TRUE(range.Count(TwoTone(100, c.split, c.a, c.b)));
    // The threshold is the first value above the darker class: greys 50 and 200 give 51, and 0 and
    // 255 give 1 even with ten dark pixels against ninety. A single tone has nothing to separate
    // and gives 0.
    EXPECT_EQ(c.expected, range.Threshold(0));
}

INSTANTIATE_TEST_SUITE_P(Table, HistogramThreshold,
                         ::testing::Values(ThresholdCase{"TwoTone", 50, 50, 200, 51},
                                           ThresholdCase{"Uniform", 100, 128, 128, 0},
                                           ThresholdCase{"Unequal", 10, 0, 255, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(HistogramRange, DraggingMinPastMaxSwapsAndKeepsTheHandle)
{
    HistogramRange range;
    range.SetRange(100, 150);
    range.Press(HistogramRange::MinHandle, 100);
    // At 180 the dragged end passes the maximum of 150, so 150 becomes the minimum, 180 the
    // maximum, and the drag goes on as one of the maximum handle.
    range.Move(180);
    EXPECT_EQ(150, range.MinPos());
    EXPECT_EQ(180, range.MaxPos());
    EXPECT_EQ(HistogramRange::MaxHandle, range.Active());
    range.Move(200);
    EXPECT_EQ(150, range.MinPos());
    EXPECT_EQ(200, range.MaxPos());
    // Returns true when a part was held, so a second release has nothing to end.
    EXPECT_TRUE(range.Release());
    EXPECT_FALSE(range.Release());
    EXPECT_EQ(HistogramRange::None, range.Active());
}

TEST(HistogramRange, RangeDraggedFarOutsideStaysInsideTheValues)
{
    HistogramRange range;
    range.SetRange(100, 150);
    range.Press(HistogramRange::Range, 120);
    // The grip at 120 moves by -620, which would put both ends below zero; they are held at the
    // limit and stay in order.
    range.Move(-500);  // the mouse far left of the control while captured
    EXPECT_EQ(0, range.MinPos());
    EXPECT_LE(range.MinPos(), range.MaxPos());
    EXPECT_GE(range.MaxPos(), 0);

    range.Release();
    range.SetRange(100, 150);
    range.Press(HistogramRange::Range, 120);
    // A shift of +180 would give 280 to 330, so the upper end is held at 255.
    range.Move(300);
    EXPECT_EQ(255, range.MaxPos());
    EXPECT_LE(range.MinPos(), 255);
    range.Move(1000);
    EXPECT_EQ(255, range.MaxPos());
}

TEST(HistogramRange, HandleDraggedLeftStopsAtZero)
{
    HistogramRange range;
    range.SetRange(100, 150);
    range.Press(HistogramRange::MaxHandle, 150);
    // Swap and limit act together: -40 is held at 0 and becomes the minimum, and the old minimum
    // of 100 becomes the maximum.
    range.Move(-40);
    EXPECT_EQ(0, range.MinPos());
    EXPECT_EQ(100, range.MaxPos());
}

TEST(HistogramRange, WheelStepsNeedAnActivePartAndStayInRange)
{
    HistogramRange range;
    // With no part hovered or pressed the step is refused.
    EXPECT_FALSE(range.Wheel(120));
    range.SetRange(0, 255);
    range.Hover(HistogramRange::Range);
    // One step down moves both ends by 1, but the lower one is already at 0, so the range narrows
    // to 0 to 254.
    EXPECT_TRUE(range.Wheel(-120));
    EXPECT_EQ(0, range.MinPos());
    EXPECT_EQ(254, range.MaxPos());
}

struct GuiHistogram : ::testing::Test {
    // Made before the widgets below.
    QApplication& app = App();

    void SetUp() override
    {
        App();
        // At this width a value v is drawn at x = v + 10: 255 steps with 10 pixels free on both
        // sides.
        histogram.resize(275, 100);
        dib d = TwoTone(100, 50, 50, 200);
        tools::direct2d::wic picture;
        picture.Create(100, 1);
        {
            // The block ends the write lock before the picture is handed to the histogram.
            tools::direct2d::wic::lock lock(picture, tools::direct2d::wic::lock::write);
            for (int y = 0; y < lock.Height(); ++y)
                std::copy(d.Row(0), d.Row(0) + 400, lock.Bits());
        }
        histogram.Image(picture);
    }

    // Declared before the histogram, which refers to it, so it is made first and destroyed last.
    Owner owner;
    control::custom::Histogram histogram{owner};
};

TEST_F(GuiHistogram, ThreeWheelStepsOverTheRangeReportOnce)
{
    histogram.SetRange(100, 150);
    // x = 125 lies between the handles drawn at 110 and 160, so the hover picks the range and not
    // one of its ends.
    const QPoint between((100 + 150) / 2, 40);
    Mouse(&histogram, QEvent::MouseMove, between);
    ASSERT_EQ(HistogramRange::Range, histogram.Range().Active());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Wheel(&histogram, 120, between));
    // Three steps of 1 move both ends together, so the width of 50 is kept.
    EXPECT_EQ(103, histogram.MinPos());
    EXPECT_EQ(153, histogram.MaxPos());
    EXPECT_EQ(0u, owner.Count());
    EXPECT_TRUE(SpinUntil([&] { return owner.Count() > 0; }, 3000));
    // Waits longer than another rest period, so a second report would have arrived by now.
    Pump(control::custom::Histogram::WheelRestMs + 100);
    EXPECT_EQ(1u, owner.Count());
}

TEST_F(GuiHistogram, DragReportsAtReleaseAndAutoThresholdIsSilent)
{
    histogram.SetRange(0, 255);
    // MinPos sits at x = 10; the mouse maps back over the whole width.
    Mouse(&histogram, QEvent::MouseButtonPress, QPoint(10, 40));
    Mouse(&histogram, QEvent::MouseMove, QPoint(110, 40));
    EXPECT_EQ(0u, owner.Count());
    Mouse(&histogram, QEvent::MouseButtonRelease, QPoint(110, 40));
    EXPECT_EQ(1u, owner.Count());
    // The position is mapped over the full width: 110 × 255 / 275 = 102.
    EXPECT_EQ(110 * 255 / 275, histogram.MinPos());

    histogram.AutoThreshold();
    // The automatic range runs from 0 to the threshold, 51 for this picture, and the count below
    // stays at the one report from the drag.
    EXPECT_EQ(0, histogram.MinPos());
    EXPECT_EQ(51, histogram.MaxPos());
    EXPECT_EQ(1u, owner.Count());
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

TEST(GuiHistogramDrawing, NothingBeforeThePictureThenTheRangeInWhite)
{
    App();
    Owner owner;
    control::custom::Histogram histogram(owner);
    histogram.resize(275, 100);
    const QColor silver(192, 192, 192), white(255, 255, 255);
    // Range 100..150 spans x 110..160 of the plot.
    const QPoint inside(135, 30), outside(60, 30);
    histogram.SetRange(100, 150);
    QImage before = histogram.grab().toImage();
    // Without a picture no bars are drawn, so a point outside the range does not have their colour
    // yet.
    EXPECT_NE(silver, before.pixelColor(outside));

    tools::direct2d::wic picture;
    picture.Create(8, 8);
    histogram.Image(picture);
    QImage after = histogram.grab().toImage();
    EXPECT_EQ(white, after.pixelColor(inside));
    EXPECT_EQ(silver, after.pixelColor(outside));
    // Reversing swaps the colours of the two parts, so the inside of the range turns silver.
    histogram.Reverse(true);
    after = histogram.grab().toImage();
    EXPECT_EQ(silver, after.pixelColor(inside));
}

}  // namespace
}  // namespace zel::test
