/*
 * Checks the geometry, hit tests, measured sizes and drawing of caps, dots, text boxes and
 * title/value lists. The cap, dot and empty-input tests compare plain numbers. The GuiShapeText
 * tests start the GUI application before making a font and state text sizes relative to a fresh
 * measurement, so they do not rest on fixed font metrics. The last test draws into a bitmap and
 * reads single pixels back after End.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/base/Cap.h"
#include "shape/base/Dot.h"
#include "shape/base/Text.h"
#include "shape/base/TextList.h"
#include "shape/base/TextSize.h"
#include "tests/shape/shape_fixtures.h"
#include "tools/direct2d/factory.h"

namespace {

using zel::shape::base::Cap;
using zel::shape::base::Dot;
using zel::tools::container::array;
using zel::tools::direct2d::color;
using zel::tools::direct2d::dash_style;
using zel::tools::direct2d::rectf;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
using zel::tools::string;

// The style and the number of points are set before Update computes the positions. Styles below 6
// get the tip and two arm ends; styles from 6 up get the tip and four.
Cap MakeCap(int style, const pointd& from, const pointd& tip)
{
    Cap c;
    c.mStyle = style;
    c.mPoints.Size(style >= 6 ? 5 : 3);
    c.Update(from, tip);
    return c;
}

// The two arm ends, whichever way round the rotation put them.
void ExpectArms(const Cap& c, const pointd& p, const pointd& q)
{
    // The tolerance of 0.01 covers the expected values, which are rounded to three decimals.
    const pointd& a = c.mPoints[1];
    const pointd& b = c.mPoints[2];
    const bool straight = std::abs(a.x - p.x) < 0.01 && std::abs(a.y - p.y) < 0.01 &&
                          std::abs(b.x - q.x) < 0.01 && std::abs(b.y - q.y) < 0.01;
    const bool crossed = std::abs(a.x - q.x) < 0.01 && std::abs(a.y - q.y) < 0.01 &&
                         std::abs(b.x - p.x) < 0.01 && std::abs(b.y - p.y) < 0.01;
    EXPECT_TRUE(straight || crossed) << a.x << "," << a.y << " " << b.x << "," << b.y;
}

TEST(ShapeCap, PointsByStyle)
{
    const pointd tip(0, 0), from(100, 0);
    // Style 1 has arms of length 15 at 20 degrees to the line: 15 cos 20 = 14.095 and 15 sin 20 =
    // 5.130. Style 2 has length 20 at 30 degrees, giving 17.321 and 10. Styles 3 and 5 stand
    // square to the line, reaching 5 and 15 to either side of the tip.
    const Cap arrow = MakeCap(1, from, tip);
    EXPECT_EQ(arrow.mPoints[0], tip);
    ExpectArms(arrow, pointd(14.095, 5.130), pointd(14.095, -5.130));
    ExpectArms(MakeCap(2, from, tip), pointd(17.321, 10), pointd(17.321, -10));
    ExpectArms(MakeCap(3, from, tip), pointd(0, 5), pointd(0, -5));
    ExpectArms(MakeCap(5, from, tip), pointd(0, 15), pointd(0, -15));
    // A line pointing the other way turns the arms with it.
    ExpectArms(MakeCap(1, pointd(-100, 0), tip), pointd(-14.095, 5.130), pointd(-14.095, -5.130));

    // Distance and symmetry are checked instead of positions, which leaves the angle of the cross
    // open.
    const Cap cross = MakeCap(6, from, tip);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(cross.mPoints[i].Distance(tip), 10.0, 1e-9) << i;
    // Points 1 and 3, 2 and 4 lie opposite each other through the tip.
    EXPECT_NEAR(cross.mPoints[1].x + cross.mPoints[3].x, 0.0, 1e-9);
    EXPECT_NEAR(cross.mPoints[2].y + cross.mPoints[4].y, 0.0, 1e-9);
}

TEST(ShapeCap, HitTestBySegmentsOfTheStyle)
{
    const pointd tip(0, 0), from(100, 0);
    const Cap bar = MakeCap(3, from, tip);
    EXPECT_TRUE(bar.HitTest(pointd(0, 4), 1.0f));
    EXPECT_FALSE(bar.HitTest(pointd(20, 0), 1.0f));
    const Cap arrow = MakeCap(1, from, tip);
    // About the middle of one arm. The point under it on the axis is 7.05 sin 20 = 2.4 from either
    // arm, beyond the tolerance of 1.
    EXPECT_TRUE(arrow.HitTest(pointd(7.05, 2.56), 1.0f));
    EXPECT_FALSE(arrow.HitTest(pointd(7.05, 0), 1.0f));  // between the arms
    // Style 0 and the unknown style 9 have nothing to hit, so even the tip itself misses with a
    // tolerance of 100.
    Cap none = MakeCap(0, from, tip);
    EXPECT_FALSE(none.HitTest(pointd(0, 0), 100.0f));
    Cap unknown = MakeCap(9, from, tip);
    EXPECT_FALSE(unknown.HitTest(pointd(0, 0), 100.0f));
}

TEST(ShapeDot, CornersAndHalfOpenHitTest)
{
    Dot d;
    // With a half size of 8 the corners are 100 - 8 - 0.5 = 91.5 and 100 + 8 - 0.5 = 107.5, a
    // square 16 wide and shifted by half a pixel.
    d.Set(pointd(100, 100));
    EXPECT_EQ(d.mCorner1, pointd(91.5, 91.5));
    EXPECT_EQ(d.mCorner2, pointd(107.5, 107.5));
    // Set goes by the centre alone, so the new half size is not picked up here; recomputing would
    // have given 97.5.
    d.mHalfSize = 2;
    d.Set(pointd(100, 100));  // the same centre: nothing recomputed
    EXPECT_EQ(d.mCorner1, pointd(91.5, 91.5));

    d.mHalfSize = 8;
    // The near edges belong to the dot and the far edges do not: x and y run from 91.5 up to, but
    // not including, 107.5. A tolerance of 1 widens this enough to take in 108.
    EXPECT_TRUE(d.HitTest(pointd(91.5, 91.5), 0.0f));
    EXPECT_FALSE(d.HitTest(pointd(107.5, 100), 0.0f));
    EXPECT_FALSE(d.HitTest(pointd(100, 107.5), 0.0f));
    EXPECT_TRUE(d.HitTest(pointd(108, 100), 1.0f));
}

TEST(ShapeTextList, AllRowsHiddenOrEmptyValues)
{
    zel::shape::test::StubFontProperty style;
    zel::shape::base::TextList list;
    array<string> titles;
    titles.Add(L"Lens");
    titles.Add(L"Zoom");
    list.Set(titles, 2.0f);
    array<string> values;
    values.Add(L"x");
    values.Add(L"");
    list.RowVisible()[0] = false;
    // Starts at a nonzero size to show that Layout overwrites it. With no row counted, the two
    // columns keep their least width of 40 each and the height is 0.
    sizef size(1, 1);
    list.Layout(size, style, values);
    EXPECT_EQ(size, sizef(80, 0));
    EXPECT_EQ(list.RowHeights()[0], 0.0f);
    EXPECT_EQ(list.RowHeights()[1], 0.0f);
}

TEST(ShapeTextSize, EmptyTextIsNothing)
{
    zel::tools::direct2d::font f;
    EXPECT_EQ(zel::shape::algorithm::TextSize(f, string(), sizef(1440, 1080)), sizef(0, 0));
}

// SetUpTestSuite runs once, before the first SetUp, so the application exists when the font is
// created. The line width of 2 set here enters the expected sizes below.
class GuiShapeText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zel::shape::test::EnsureGuiApplication(); }
    void SetUp() override
    {
        mStyle.Font() = zel::tools::direct2d::factory::Factory().CreateFontW(L"Noto Sans", 12.0f);
        mStyle.mWidth = 2.0f;
    }
    zel::tools::direct2d::sizef Measure(const wchar_t* text)
    {
        return zel::shape::algorithm::TextSize(mStyle.Font(), string(text), zel::shape::algorithm::kTextBox);
    }
    zel::shape::test::StubFontProperty mStyle;
};

TEST_F(GuiShapeText, TextSizeIsTheLayoutPlusFixedAllowances)
{
    const auto layout = mStyle.Font().CreateLayout(L"Measure", 1440, 1080).Metrics();
    const sizef plain = Measure(L"Measure");
    EXPECT_FLOAT_EQ(plain.width, layout.width + 1.0f);
    EXPECT_FLOAT_EQ(plain.height, layout.height);
    EXPECT_GT(Measure(L"Measure Measure").width, plain.width);

    // An oblique font gets extra width in proportion to its size, here 36 / 72 * 14 = 7, on top of
    // the fixed 1.
    auto oblique = zel::tools::direct2d::factory::Factory().CreateFontW(
        L"Noto Sans", 36.0f, 400, zel::tools::direct2d::font_style::oblique);
    const auto obliqueLayout = oblique.CreateLayout(L"Measure", 1440, 1080).Metrics();
    EXPECT_FLOAT_EQ(zel::shape::algorithm::TextSize(oblique, string(L"Measure"), {1440, 1080}).width,
                    obliqueLayout.width + 1.0f + 36.0f / 72.0f * 14.0f);
}

TEST_F(GuiShapeText, TextBoxSizeAddsMarginsAndLineWidth)
{
    zel::shape::base::Text box;
    box.mText = L"12:34";
    EXPECT_TRUE(box.mNeedsSize);
    const sizef t = Measure(L"12:34");
    const sizef s = box.UpdateSize(mStyle);
    EXPECT_FALSE(box.mNeedsSize);
    EXPECT_FLOAT_EQ(s.width, t.width + 12.0f);
    EXPECT_FLOAT_EQ(s.height, t.height + 4.0f);
}

TEST_F(GuiShapeText, TextListColumnsAndRows)
{
    zel::shape::base::TextList list;
    array<string> titles;
    titles.Add(L"i");
    titles.Add(L"A much longer title than forty pixels");
    titles.Add(L"Hidden");
    list.Set(titles, 3.0f);
    array<string> values;
    values.Add(L".");
    values.Add(L"");  // flagged visible but empty: not counted
    values.Add(L"value");
    list.RowVisible()[2] = false;
    sizef size;
    list.Layout(size, mStyle, values);
    // One tiny counting row: both columns stay at their least width.
    EXPECT_EQ(list.TitleWidth(), 40.0f);
    EXPECT_EQ(list.ValueWidth(), 40.0f);
    // The text height, the margin of 3 given to Set, taken twice, and the line width of 2: 8 more
    // than the text.
    EXPECT_FLOAT_EQ(list.RowHeights()[0], Measure(L"i").height + 3.0f * 2 + 2.0f);
    EXPECT_EQ(list.RowHeights()[1], 0.0f);
    EXPECT_EQ(size, sizef(80.0f, list.RowHeights()[0]));

    // With a value, row 1 counts at the next Layout, and its long title sets the column width: the
    // text plus the line width of 2 plus 8.
    values[1] = L"x";
    list.Layout(size, mStyle, values);
    EXPECT_FLOAT_EQ(list.TitleWidth(), Measure(L"A much longer title than forty pixels").width + 2.0f + 8.0f);
    EXPECT_FLOAT_EQ(size.height, list.RowHeights()[0] + list.RowHeights()[1]);
}

TEST_F(GuiShapeText, DrawingTheBoxesAndMarkers)
{
    zel::IPainter painter;
    painter.Create(200, 100);
    painter.Begin(true);
    mStyle.mColor = color(0, 0, 1, 1);
    mStyle.mBackColor = color(1, 1, 0, 1);

    zel::shape::base::TextList list;
    array<string> titles;
    titles.Add(L"Lens");
    list.Set(titles, 1.0f);
    array<string> values;
    values.Add(L"x20");
    list.Render(&painter, mStyle, rectf(10, 10, 10, 60), values);  // no width: nothing
    sizef size;
    list.Layout(size, mStyle, values);
    list.Render(&painter, mStyle, rectf(100, 10, 100 + size.width, 10 + size.height), values);

    Dot dot;
    dot.mStyle = 5;  // no such style: nothing
    dot.Set(pointd(50, 80));
    auto line = painter.Target().CreateSolidBrush(color(1, 0, 0, 1));
    auto fill = painter.Target().CreateSolidBrush(color(0, 1, 0, 1));
    dot.Render(&painter, line, 1.0f, dash_style::solid, fill);
    Dot square;
    square.mStyle = 1;
    square.Set(pointd(20, 80));
    square.Render(&painter, line, 1.0f, dash_style::solid, fill);
    zel::shape::base::Text stamp;
    stamp.mText = L"12:34";
    const sizef box = stamp.UpdateSize(mStyle);
    stamp.Render(&painter, zel::tools::direct2d::pointf(10, 20), mStyle);
    // The mode has to be per_primitive once the stamp is drawn, so that later drawing on the same
    // target is not affected.
    EXPECT_EQ(painter.Target().GetAntialiasMode(), zel::tools::direct2d::antialias_mode::per_primitive);
    painter.End();

    const QImage& image = *painter.Bitmap().Image();
    EXPECT_EQ(image.pixelColor(10, 70).alpha(), 0);  // the empty list box
    EXPECT_EQ(image.pixelColor(11 + static_cast<int>(box.width) + 2, 22).alpha(), 0);  // right of the stamp
    EXPECT_EQ(image.pixelColor(12, 22), QColor(255, 255, 0));  // the stamp's background
    EXPECT_EQ(image.pixelColor(10, 20 + static_cast<int>(box.height) / 2), QColor(0, 0, 255));  // its frame
    EXPECT_EQ(image.pixelColor(150, 10 + static_cast<int>(size.height) / 2).alpha() > 0, true);
    EXPECT_EQ(image.pixelColor(50, 80).alpha(), 0);        // style 5
    EXPECT_EQ(image.pixelColor(20, 80), QColor(0, 255, 0));  // the square's fill
}

}  // namespace
