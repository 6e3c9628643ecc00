// What the circle, arc, angle, circle distance, XY distance and area draw: the figure where
// its points say, the markers only while it is made, the fill only with an opaque back
// colour, the guide lines across the whole view.

#include <QImage>

#include <gtest/gtest.h>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/measure/Angle.h"
#include "shape/measure/Arc.h"
#include "shape/measure/Area.h"
#include "shape/measure/Circle.h"
#include "shape/measure/CircleDistance.h"
#include "shape/measure/XYLine.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using plain = tools::graphic::pointd;

// The tests draw a shape into an empty image and look at the alpha of chosen pixels. Colours are
// not compared, so a pixel counts as painted whatever draws it, and the points are picked where
// only one part of the figure can lie.
class GuiMeasureCircleRender : public MeasureUnitWorld {
protected:
    void SetUp() override
    {
        MeasureUnitWorld::SetUp();
        mSetting.LabelDisp() = 0;  // no labels in the way
    }

    // The image is 200 by 160 pixels, and the points that the tests draw and read have to stay
    // inside it. What the shape leaves untouched stays transparent.
    QImage Draw(base::Shape& shape)
    {
        IPainter painter;
        painter.Create(200.0f, 160.0f);
        painter.Begin(true);
        shape.Render(&painter);
        painter.End();
        // The painter is local, so the image is copied to outlive it.
        return painter.Bitmap().Image()->copy();
    }

    // Any alpha above 0 counts, so the faint edge of a smoothed line is painted too.
    static bool Painted(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 0; }
    static int Count(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qAlpha(image.pixel(x, y)) > 0;
        return n;
    }
};

TEST_F(GuiMeasureCircleRender, ACircleDrawsItsRimAndItsCentreMarkerByOption)
{
    mSetting.CircleMode() = 2;
    mSetting.CircleDrawCenter() = false;
    // In mode 2 the first point is the centre and the second gives the radius, here 40. The rim
    // therefore passes through (140, 80) and (100, 40).
    auto* circle = Plotted<measure::Circle>({{100, 80}, {140, 80}});
    // This image hides the point alias of the same name for the rest of the test.
    const QImage plain = Draw(*circle);
    EXPECT_TRUE(Painted(plain, 140, 80));
    EXPECT_TRUE(Painted(plain, 100, 40));
    EXPECT_FALSE(Painted(plain, 100, 80));
    circle->DrawCenter() = true;
    EXPECT_TRUE(Painted(Draw(*circle), 100, 80));
}

TEST_F(GuiMeasureCircleRender, MarkersShowThePlottedPointsOnlyWhileTheShapeIsMade)
{
    mSetting.CircleMode() = 3;
    // Two of three points give no circle, so whatever is painted now is a marker. The false leaves
    // the shape under construction.
    auto* circle = Plotted<measure::Circle>({{60, 60}, {120, 60}}, false);
    const QImage making = Draw(*circle);
    EXPECT_TRUE(Painted(making, 60, 60));
    EXPECT_TRUE(Painted(making, 120, 60));
    circle->EndCreate();
    EXPECT_EQ(Count(Draw(*circle)), 0);  // no figure of two points in mode 3
}

TEST_F(GuiMeasureCircleRender, AnArcDrawsOnlyItsOwnPartOfTheCircle)
{
    mSetting.ArcClose() = false;
    mSetting.ArcDrawCenter() = false;
    // The points go round (100, 80) at radius 40. As y grows downwards, the arc is the lower half
    // and (100, 40) lies on the half left out. The centre is also the middle of the chord, so both
    // the marker and the closing have to be off for it to stay empty.
    auto* arc = Plotted<measure::Arc>({{140, 80}, {100, 120}, {60, 80}});
    const QImage image = Draw(*arc);
    EXPECT_TRUE(Painted(image, 100, 120));
    EXPECT_FALSE(Painted(image, 100, 40));
    EXPECT_FALSE(Painted(image, 100, 80));  // open: no chord
}

TEST_F(GuiMeasureCircleRender, AnAngleDrawsItsArmsAndItsMark)
{
    mSetting.AngleMode() = 3;
    mSetting.AngleLarge() = false;
    // The second point is the vertex, with arms to the right and downwards. The mark's offset is
    // 15 * cos 45 = 10.6 pixels on both axes, so rounding may put it on 10 or 11.
    auto* angle = Plotted<measure::Angle>({{150, 50}, {50, 50}, {50, 150}});
    const QImage image = Draw(*angle);
    EXPECT_TRUE(Painted(image, 120, 50));
    EXPECT_TRUE(Painted(image, 50, 120));
    // The mark 15 pixels from the vertex, halfway between the arms.
    EXPECT_TRUE(Painted(image, 50 + 11, 50 + 11) || Painted(image, 50 + 10, 50 + 10));
    // The middle between the two arm ends: they are not joined by a line.
    EXPECT_FALSE(Painted(image, 100, 100));
}

TEST_F(GuiMeasureCircleRender, ACircleDistanceDrawsBothCirclesAndTheSegment)
{
    mSetting.CircleDistanceCtoC() = false;
    mSetting.CircleDistanceDrawCenter() = false;
    // Both circles have radius 20, with centres (40, 80) and (160, 80). The gap runs from x 60 to
    // 140, and the rim is checked at the top, opposite the plotted lower points.
    auto* shape = Plotted<measure::CircleDistance>(
        {{60, 80}, {40, 100}, {20, 80}, {180, 80}, {160, 100}, {140, 80}});
    const QImage image = Draw(*shape);
    EXPECT_TRUE(Painted(image, 40, 60));
    EXPECT_TRUE(Painted(image, 160, 60));
    EXPECT_TRUE(Painted(image, 100, 80));  // the gap between the rims
    EXPECT_FALSE(Painted(image, 40, 80));  // the centre: no marker, no segment there
}

TEST_F(GuiMeasureCircleRender, AnXYLineDrawsItsGuideLinesAcrossTheView)
{
    // The guide lines reach to the edges of the view, so the view gets the size of the painted
    // image.
    mView.mPresenter.mViewSize = plain(200, 160);
    auto* shape = Plotted<measure::XYLine>({{50, 40}, {80, 100}});
    const QImage image = Draw(*shape);
    // These three pixels lie near the right, left and lower border, far outside the box of the two
    // points. The fourth lies between the lines.
    EXPECT_TRUE(Painted(image, 195, 40));
    EXPECT_TRUE(Painted(image, 2, 100));
    EXPECT_TRUE(Painted(image, 80, 155));
    EXPECT_FALSE(Painted(image, 150, 70));
}

TEST_F(GuiMeasureCircleRender, AnAreaIsFilledOnlyWithAnOpaqueBackColour)
{
    auto* area = Plotted<measure::Area>({{40, 40}, {160, 40}, {160, 120}, {40, 120}});
    // The cast is not checked at run time: it relies on the area having a rectangle property, the
    // type that holds the back colour.
    auto* property = static_cast<IRectProperty*>(area->Property());
    property->mBackColor.a = 0.0f;
    EXPECT_FALSE(Painted(Draw(*area), 100, 80));
    // This edge runs from the last point back to the first. It is drawn without being plotted, and
    // also when there is no fill.
    EXPECT_TRUE(Painted(Draw(*area), 40, 80));  // the closing segment
    // The property is changed in place, and the next drawing uses it without a Recalc.
    property->mBackColor.a = 1.0f;
    EXPECT_TRUE(Painted(Draw(*area), 100, 80));
}

}  // namespace
}  // namespace zel::shape::test
