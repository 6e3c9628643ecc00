// The length measurement's geometry, hit test and drawing, and the result label that follows
// it: formats, layout, dragging and zooming.

#include <gtest/gtest.h>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Tracker.h"
#include "shape/measure/Label.h"
#include "shape/measure/Line.h"
#include "shape/measure/MeasureItem.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::MeasureItem;
using plain = tools::graphic::pointd;
using tools::direct2d::sizef;

// The drag distance is in view pixels, so the scale passed has to be the one the shape is
// currently shown at, 2.0 in these tests.
ability::IDrag::Param Drag(float dx, float dy, const ICalibration* calibration, double scale)
{
    return ability::IDrag::Param(sizef(dx, dy), sizef(1000.0f, 1000.0f), calibration, scale, plain(), plain());
}

// The cast is unchecked and holds because the argument is a Line. Values written here do not reach
// what the line has already derived from them, such as caps and aliasing, until Recalc or
// _UpdatePoint runs.
ILineProperty& LineProperty(measure::Line& line)
{
    return *static_cast<ILineProperty*>(line.Property());
}

class MeasureLine : public MeasureWorld {};

// Line width 0: the hit margin is 5 view pixels.
TEST_F(MeasureLine, TheHitMarginIsHalfTheWidthPlusFive)
{
    measure::Line* line = DrawLine(10.0f, 50.0f, 110.0f, 50.0f);
    LineProperty(*line).mWidth = 0.0f;
    mSetting.LabelDisp() = 0;  // the label is not in the way
    // The probes at y 54 and 46 are 4 pixels off the line and inside the margin of 5, the one at
    // 58 is 8 off and outside, and x 120 lies 10 beyond the end point.
    EXPECT_EQ(line, line->HitTest(plain(60.0, 54.0)));
    EXPECT_EQ(line, line->HitTest(plain(60.0, 46.0)));
    EXPECT_EQ(nullptr, line->HitTest(plain(60.0, 58.0)));
    EXPECT_EQ(nullptr, line->HitTest(plain(120.0, 50.0)));
    // Half of 10 plus 5 makes a margin of 10, so y 59, 9 pixels off, now hits although it would
    // have missed at width 0.
    LineProperty(*line).mWidth = 10.0f;
    EXPECT_EQ(line, line->HitTest(plain(60.0, 59.0)));
}

TEST_F(MeasureLine, RecalcRebuildsTheCapsAndKeepsTheLength)
{
    measure::Line* line = DrawLine(10.0f, 50.0f, 110.0f, 50.0f);
    const double length = line->Result(measure::MeasureItem::eLength)->RawValue();
    EXPECT_EQ(0, line->Cap(0).mStyle);
    LineProperty(*line).mStartStyle = 1;
    LineProperty(*line).mEndStyle = 7;
    // The caps are built from the styles at this call. Style 1 gives three points and style 7
    // gives five, with the first one on the line's end in both cases.
    line->Recalc();
    EXPECT_EQ(1, line->Cap(0).mStyle);
    EXPECT_EQ(3, line->Cap(0).mPoints.Size());
    EXPECT_EQ(plain(10.0, 50.0), line->Cap(0).mPoints[0]);
    EXPECT_EQ(7, line->Cap(1).mStyle);
    EXPECT_EQ(5, line->Cap(1).mPoints.Size());
    EXPECT_EQ(plain(110.0, 50.0), line->Cap(1).mPoints[0]);
    // The exact comparison is intended: rebuilding the caps must not touch the stored length, not
    // even by a rounding error.
    EXPECT_EQ(length, line->Result(measure::MeasureItem::eLength)->RawValue());
    // The arrow head at the start is hit off the line, where nothing else is.
    mSetting.LabelDisp() = 0;
    const plain wing = line->Cap(0).mPoints[1];
    EXPECT_EQ(line, line->HitTest(wing));
}

TEST_F(MeasureLine, OnlyASolidAxisParallelLineIsDrawnAliased)
{
    measure::Line* horizontal = DrawLine(0, 10, 50, 10);
    measure::Line* oblique = DrawLine(0, 10, 50, 20);
    EXPECT_TRUE(horizontal->IsAliased());
    EXPECT_FALSE(oblique->IsAliased());
    LineProperty(*horizontal).mDash = tools::direct2d::dash_style::dash;
    // The aliasing choice is kept with the points, so a changed dash shows in IsAliased only after
    // the points are updated.
    horizontal->_UpdatePoint();
    EXPECT_FALSE(horizontal->IsAliased());
}

TEST_F(MeasureLine, MovingKeepsTheLengthAndReshapingRecalculatesIt)
{
    measure::Line* line = DrawLine(0, 0, 100, 0);
    // Both ends shift by (10, 20), giving (10, 20) to (110, 20), so the length of 100 stays.
    line->Move(Drag(10.0f, 20.0f, &mCalibration, 2.0));
    EXPECT_EQ(plain(10.0, 20.0), plain(line->Points()[0].x, line->Points()[0].y));
    EXPECT_DOUBLE_EQ(100.0, line->Result(measure::MeasureItem::eLength)->RawValue());

    auto* tracker = line->_MakeTracker();
    // Grip 1 belongs to the second end point. It has to be selected before Transform, which then
    // moves this end from x 110 to 210 and leaves the start at 10, doubling the length to 200.
    tracker->Select(1);
    line->Transform(Drag(100.0f, 0.0f, &mCalibration, 2.0));
    EXPECT_EQ(plain(210.0, 20.0), plain(line->Points()[1].x, line->Points()[1].y));
    EXPECT_DOUBLE_EQ(200.0, line->Result(measure::MeasureItem::eLength)->RawValue());
    // The tracker's grip has to follow the reshaped point, or the next drag would start from a
    // stale place.
    EXPECT_EQ(plain(210.0, 20.0), tracker->Grip()[1].mCenter);
    // The tracker made by _MakeTracker is released by the test, after its grips have been read for
    // the last time.
    delete tracker;
}

TEST_F(MeasureLine, TheFactoryMakesLengthsFromTheirCode)
{
    // The factory is given one position, yet the line has both of its points from the start;
    // plotting then moves them instead of adding more.
    std::unique_ptr<base::Shape> shape(base::MeasureShapeFactory(IShape::eMeasureLine, At(3.0f, 4.0f)));
    auto* line = dynamic_cast<measure::Line*>(shape.get());
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(2, line->Points().Size());
    EXPECT_EQ(2, line->PlotMax());
}

class GuiMeasureLabel : public MeasureWorld {
protected:
    void SetUp() override
    {
        MeasureWorld::SetUp();
        // The size has to contain the boxes handed to Painted, which reads the pixels without
        // clipping.
        mPainter.Create(600.0f, 400.0f);
    }

    // Draws the shape, which lays its label out.
    void Draw(base::Shape& shape)
    {
        // Tests draw the same shape repeatedly and compare pixels, so an earlier picture must not
        // show through in the next one.
        mPainter.Begin(true);
        shape.Render(&mPainter);
        mPainter.End();
    }

    // Pixels drawn (alpha above 0) inside a box of the picture.
    int Painted(const tools::direct2d::rectf& box)
    {
        tools::direct2d::wic::lock pixels(mPainter.Bitmap(), tools::direct2d::wic::lock::read);
        int count = 0;
        for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y)
            for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x)
                count += pixels.Bits()[y * pixels.Stride() + x * 4 + 3] > 0 ? 1 : 0;
        return count;
    }

    // Outline points 0 and 2 lie on the left and right side in the formats drawn here. The outline
    // dates from the last layout, so Draw comes first after a change of content.
    static float Width(const measure::Label& label)
    {
        return static_cast<float>(label.Outline()[2].x - label.Outline()[0].x);
    }

    IPainter mPainter;
};

TEST_F(GuiMeasureLabel, TheFormatDecidesWhatTheLabelShows)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    measure::Label& label = line->ResultLabel();
    // Format 1 has the name as title above the result line, which takes a seven-point outline;
    // format 2 shows the name alone and format 3 the result alone, both in a plain box of four
    // points.
    struct {
        int format;
        const wchar_t* title;
        const wchar_t* text;
        int items;
        int outline;
    } cases[] = {{1, L"L1", L"", 1, 7}, {2, L"", L"L1", 0, 4}, {3, L"", L"", 1, 4}};
    for (const auto& c : cases) {
        mSetting.LabelDisp() = c.format;
        // Update refills the label's content for the new format, and the later Draw lays it out.
        // The texts can therefore be checked before drawing, but outline and text box only after
        // it.
        Manager().Update(mPlane.get(), true);
        EXPECT_EQ(std::wstring(c.title), label.Title().ToStdWString()) << c.format;
        EXPECT_EQ(std::wstring(c.text), label.Text().ToStdWString()) << c.format;
        EXPECT_EQ(c.items, label.Items().Size()) << c.format;
        Draw(*line);
        EXPECT_EQ(c.outline, label.Outline().Size()) << c.format;
        // Inside the box, beyond the line's reach.
        const plain inside(label.TextRect().right - 2.0, label.TextRect().bottom - 2.0);
        EXPECT_EQ(&label, label.HitTest(inside)) << c.format;
        // The line passes the hit on to its label and returns the label, so a click there picks
        // the label and not the measurement.
        EXPECT_EQ(&label, line->HitTest(inside)) << c.format;
    }
    // Format 0 keeps the last content but is neither drawn nor hit.
    const plain inside(label.TextRect().right - 2.0, label.TextRect().bottom - 2.0);
    mSetting.LabelDisp() = 0;
    Manager().Update(mPlane.get(), true);
    EXPECT_EQ(1, label.Items().Size());
    EXPECT_FALSE(label.IsShown());
    EXPECT_EQ(nullptr, label.HitTest(inside));
}

// The line runs at y 100; the label box lies below it.
TEST_F(GuiMeasureLabel, FormatZeroDrawsNoLabel)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    Draw(*line);
    const auto& outline = line->ResultLabel().Outline();
    // The rectangle is copied while the label is visible and starts 4 pixels under the line, so
    // that the line's own pixels are not counted.
    const tools::direct2d::rectf below(static_cast<float>(outline[0].x), 104.0f, static_cast<float>(outline[2].x),
                                       static_cast<float>(outline[2].y) + 2.0f);
    EXPECT_GT(Painted(below), 0);
    mSetting.LabelDisp() = 0;
    // No manager update comes before this drawing: rendering looks at the format setting itself.
    Draw(*line);
    EXPECT_EQ(0, Painted(below));
    EXPECT_GT(Painted(tools::direct2d::rectf(20.0f, 98.0f, 100.0f, 103.0f)), 0);  // the line itself
}

TEST_F(GuiMeasureLabel, AShapeWithoutShownResultsShowsItsNameOnly)
{
    // The flag is cleared before the line is made. With no result line left, the name moves from
    // the title to the text.
    mSetting.DispFlg(MeasureItem::eLength) = false;
    measure::Line* line = DrawLine(10, 100, 110, 100);
    EXPECT_EQ(L"L1", line->ResultLabel().Text().ToStdWString());
    EXPECT_EQ(0, line->ResultLabel().Items().Size());
}

TEST_F(GuiMeasureLabel, ResultLinesReadNameEqualsValue)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    // The 100 view pixels measure 100 units at this scale and calibration, written with two
    // decimals.
    EXPECT_EQ(L"長さ = 100.00", line->Result(measure::MeasureItem::eLength)->CaptionNameValue().ToStdWString());
}

// A longer unit name (or a longer value text) makes the lines wider.
TEST_F(GuiMeasureLabel, TheSizeFollowsAUnitOrCalibrationChange)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    Draw(*line);
    const float micrometres = Width(line->ResultLabel());
    ASSERT_GT(micrometres, 0.0f);

    mSetting.Unit() = IUnit::inch;
    // The unit is changed without telling the manager, so drawing has to notice it and lay the
    // label out again.
    Draw(*line);
    const float inches = Width(line->ResultLabel());
    EXPECT_NE(micrometres, inches);

    mSetting.Unit() = IUnit::um;
    Draw(*line);
    // Going back to the first unit must give the very same width: the size depends on the current
    // content and not on what was shown before.
    EXPECT_EQ(micrometres, Width(line->ResultLabel()));
    ICalibration coarse;
    Calibrate(coarse, 2000.0);
    mView.mCalibration = &coarse;
    // The plane passes the new calibration on to its shapes, which marks the label dirty. The new
    // layout waits for the next Draw, and the longer value then makes the box wider.
    mPlane->ChangeCalibration(2.0, &coarse);
    EXPECT_TRUE(line->ResultLabel().IsDirty());
    Draw(*line);
    EXPECT_GT(Width(line->ResultLabel()), micrometres);
}

TEST_F(GuiMeasureLabel, ZoomMovesTheLabelWithItsAnchorAndKeepsItsSize)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    Draw(*line);
    measure::Label& label = line->ResultLabel();
    const float width = Width(label);
    // From scale 2 to 4 all positions double: the label's anchor goes from (10, 100) to (20, 200)
    // and the line's end from (110, 100) to (220, 200). The outline must be shifted at once, as
    // nothing is drawn before the checks.
    line->ChangeScale(ability::Parameter{&mCalibration, 4.0, plain()});
    EXPECT_EQ(plain(20.0, 200.0), plain(label.Position().x, label.Position().y));
    EXPECT_EQ(plain(20.0, 200.0), label.Outline()[0]);
    EXPECT_EQ(width, Width(label));
    EXPECT_EQ(plain(220.0, 200.0), plain(line->Points()[1].x, line->Points()[1].y));
}

TEST_F(GuiMeasureLabel, TheLabelFollowsItsMeasurementButMovesAloneWhenDraggedItself)
{
    measure::Line* line = DrawLine(10, 100, 110, 100);
    Draw(*line);
    measure::Label& label = line->ResultLabel();
    line->Move(Drag(5.0f, -10.0f, &mCalibration, 2.0));
    // The label starts at the line's first point, (10, 100), and takes over the whole drag of (5,
    // -10).
    EXPECT_EQ(plain(15.0, 90.0), label.Outline()[0]);

    // The tracker is made before the label is dragged and kept until after the line's second move,
    // so the label counts as held throughout.
    base::Tracker* tracker = label._MakeTracker();
    label.Move(Drag(30.0f, 0.0f, &mCalibration, 2.0));
    EXPECT_EQ(plain(45.0, 90.0), label.Outline()[0]);
    EXPECT_EQ(plain(15.0, 90.0), plain(line->Points()[0].x, line->Points()[0].y));
    // While it is held on its own, moving the measurement leaves it where it was dragged.
    line->Move(Drag(5.0f, 0.0f, &mCalibration, 2.0));
    EXPECT_EQ(plain(45.0, 90.0), label.Outline()[0]);
    EXPECT_EQ(tracker->Grip().Size(), label.Outline().Size());
    delete tracker;
}

}  // namespace
}  // namespace zel::shape::test
