/*
 * Draws comment lines, polygons and texts into a bitmap and judges them by the alpha of the
 * pixels, so no reference images are needed. Draw counts fully opaque and partly covered pixels,
 * and the tests compare these counts between settings. The text tests also follow the box of a
 * text as it is fitted to its content, either by a flag that the next drawing clears or by a
 * direct call.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "shape/base/TextSize.h"
#include "shape/comment/Line.h"
#include "shape/comment/Plane.h"
#include "shape/comment/Polygon.h"
#include "shape/comment/Text.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/shape/CommentFixtures.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::shape::test::At;
using zel::shape::test::DragBy;
using zel::IPainter;
using zel::IShape;
using zel::shape::ability::IPlot;
using zel::shape::base::Shape;
using zel::tools::direct2d::color;
using zel::tools::direct2d::dash_style;
using zel::tools::direct2d::pointf;
using zel::tools::graphic::pointd;
namespace comment = zel::shape::comment;

// Opaque pixels have alpha 255, partial ones 1 to 254; untouched pixels with alpha 0 are in
// neither count.
struct Pixels {
    int opaque = 0;
    int partial = 0;
};

// Each call draws on a painter of its own, so nothing from an earlier drawing is counted. The
// image is read after End, when the drawing is complete.
Pixels Draw(Shape& shape, int w = 120, int h = 120)
{
    IPainter painter;
    painter.Create(static_cast<float>(w), static_cast<float>(h));
    painter.Begin(true);
    shape.Render(&painter);
    painter.End();
    Pixels n;
    const QImage& image = *painter.Bitmap().Image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            n.opaque += a == 255;
            n.partial += a > 0 && a < 255;
        }
    return n;
}

class GuiCommentRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before fonts can be used, so this comes before any
        // drawing.
        zel::shape::test::EnsureGuiApplication();
        mView.mPresenter.mViewSize = pointd(300, 200);
    }
    zel::fakes::FakeCameraView mView;
    comment::Plane mPlane{&mView};
};

// Solid horizontal and vertical lines are drawn without antialiasing; dashed ones with it.
TEST_F(GuiCommentRender, SolidAxisLinesAliasedDashedAndSlantedNot)
{
    struct Case {
        pointd to;
        dash_style dash;
        bool aliased;
    } cases[] = {
        {{100, 20}, dash_style::solid, true},
        {{20, 100}, dash_style::solid, true},
        {{100, 20}, dash_style::dash, false},
        {{100, 90}, dash_style::solid, false},
    };
    for (const Case& c : cases) {
        comment::Line line(IShape::eCommentLine, At(20, 20));
        // The colour is fully opaque, so a partly transparent pixel can only come from a smoothed
        // edge.
        line.Property()->mColor = color(1, 0, 0, 1);
        line.Property()->mWidth = 1.0f;
        line.Property()->mDash = c.dash;
        line.Plot(1, At(c.to.x, c.to.y));
        const Pixels n = Draw(line);
        // Without this check a line that was not drawn at all would pass as aliased, since it has
        // no partial pixels either.
        EXPECT_GT(n.opaque + n.partial, 0) << c.to.x << "," << c.to.y;
        EXPECT_EQ(n.partial == 0, c.aliased) << c.to.x << "," << c.to.y << " partial " << n.partial;
    }
}

TEST_F(GuiCommentRender, TransparentPolygonIsOutlinedOnly)
{
    comment::Polygon polygon(At(10, 10));
    polygon.Plot(1, At(100, 10));
    polygon.Plot(2, At(100, 100));
    auto& record = *static_cast<zel::IRectProperty*>(polygon.Property());
    record.mColor = color(0, 0, 1, 1);
    record.mBackColor = color(1, 1, 1, 0);
    const Pixels outline = Draw(polygon);
    record.mBackColor = color(1, 1, 1, 1);
    const Pixels filled = Draw(polygon);
    // The triangle has two sides of 90 pixels at a right angle, about 4050 pixels of area. Filling
    // it must add well over the 2000 asked for, which leaves room for the outline.
    EXPECT_GT(filled.opaque, outline.opaque + 2000);
}

class GuiCommentText : public GuiCommentRender {
protected:
    // Makes a finished text box on the plane with a fixed font. The name and size are set before
    // CreateFontW, which builds the font from them.
    comment::Text* Make(pointd a, pointd b)
    {
        auto* t = new comment::Text(At(a.x, a.y));
        mPlane.Add(t);
        t->Plot(1, At(b.x, b.y));
        t->EndCreate();
        auto& option = *static_cast<zel::ICommentTextOption*>(t->Property());
        option.mFontName = L"Noto Sans";
        option.mFontSize = 14.0f;
        option.CreateFontW();
        return t;
    }
    // Returns a reference, so a test can write the fields and the Resize flag in place. The cast
    // is unchecked and holds for text shapes.
    static zel::ICommentTextOption& Option(comment::Text* t)
    {
        return *static_cast<zel::ICommentTextOption*>(t->Property());
    }
};

TEST_F(GuiCommentText, EmptyTextKeepsItsBox)
{
    comment::Text* t = Make({20, 20}, {120, 80});
    // The flag asks the next drawing to fit the box and is cleared by it. With no text there is
    // nothing to fit, so the corner stays at (120, 80).
    Option(t).Resize() = true;
    Draw(*t, 300, 200);
    EXPECT_FALSE(Option(t).Resize());
    EXPECT_EQ(t->Points()[1], pointd(120, 80));
}

TEST_F(GuiCommentText, ResizeFitsTheTextButNeverPastTheView)
{
    comment::Text* t = Make({20, 20}, {120, 80});
    t->Content() = L"Hi";
    Option(t).Resize() = true;
    Draw(*t, 300, 200);
    zel::tools::direct2d::font f = Option(t).Font();
    const auto extent = zel::shape::algorithm::TextSize(f, t->Content(), {300, 200});
    // The box starts at 20, and its right edge lies 5 pixels beyond the measured text; the bottom
    // edge gets no such margin.
    EXPECT_DOUBLE_EQ(t->Points()[1].x, 20 + extent.width + 5);
    EXPECT_DOUBLE_EQ(t->Points()[1].y, 20 + extent.height);

    t->Content() = L"A text far wider than the three hundred pixels of this view";
    // Fits the box at once, without a drawing. The text would need more room than there is, so the
    // right edge stops at the view's width of 300.
    t->UpdateSize(true);
    EXPECT_EQ(t->Points()[1].x, 300);
    // Growing only: a short text keeps the larger box.
    t->Content() = L"x";
    t->UpdateSize(true);
    EXPECT_EQ(t->Points()[1].x, 300);
}

TEST_F(GuiCommentText, TransparentFontDrawsTheBoxButNoText)
{
    comment::Text* t = Make({10, 10}, {110, 60});
    auto& option = Option(t);
    // The frame and the letters are opaque and the background is clear, so only those two leave
    // pixels.
    option.mColor = color(0, 0, 0, 1);
    option.mBackColor = color(1, 1, 1, 0);
    option.mFontColor = color(1, 0, 0, 1);
    t->Content() = L"MMMM";
    const Pixels shown = Draw(*t);
    // Nothing but the font's alpha changes between the two drawings, so the difference in pixels
    // is the text.
    option.mFontColor.a = 0.0f;
    const Pixels hidden = Draw(*t);
    EXPECT_GT(hidden.opaque, 0);                                  // the frame
    EXPECT_GT(shown.opaque + shown.partial, hidden.opaque + hidden.partial);
    // The point lies inside the box of (10, 10) to (110, 60), and the text is still hit there with
    // both letters and background transparent.
    EXPECT_EQ(t->HitTest(pointd(60, 30)), t);
}

}  // namespace
