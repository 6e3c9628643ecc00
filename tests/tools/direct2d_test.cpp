/*
 * Draws into small off-screen pictures and then checks single pixels, ink counts or text
 * measurements. A target paints into a wic picture or a Qt paint device between BeginDraw and
 * EndDraw, with brushes and bitmaps made by the target and paths and fonts made by the one shared
 * factory. Clips, transforms and antialiasing are changed through scoped objects, which put the
 * earlier state back when they are destroyed. Shapes are checked at points well inside or outside
 * their edges, and blended colours within a tolerance, so that small differences in rasterizing do
 * not matter.
 */
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/direct2d/factory.h"
#include "tools/direct2d/target.h"
#include "tools/direct2d/wic.h"
#include "tools/exception.h"

namespace direct2d_test {

using namespace zel::tools::direct2d;
using zel::tools::exception;

namespace {

// A picture with a target, drawing started.
struct surface {
    // Declared before t, so it is destroyed after it and outlives the target that paints into it.
    wic picture;
    target t;
    explicit surface(int w = 40, int h = 40) {
        picture.Create(static_cast<float>(w), static_cast<float>(h));
        t = picture.CreateRenderTarget();
        t.BeginDraw();
    }
    // pixelColor gives the colour with alpha divided out, so half-transparent blue reads as blue
    // 255 with alpha 128, not as blue 128.
    QColor At(int x, int y) const { return picture.Image()->pixelColor(x, y); }
    bool Blank(int x, int y) const { return At(x, y).alpha() == 0; }
};

// Returns the text of a zel exception, or an empty string when f returns normally. Other exception
// types pass through and fail the test.
std::string Thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const exception& e) {
        return e.what();
    }
    return "";
}

// Compares channel by channel. The tolerance takes up rounding: an alpha of 0.5 is 127.5 of 255
// and may be stored as 127 or 128.
bool Near(const QColor& c, int r, int g, int b, int a, int tolerance = 2) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance && std::abs(c.alpha() - a) <= tolerance;
}

// The right angle is at (0, 0) and the sloping side runs along x + y = 40, so a point is inside
// when its coordinates are positive and add up to less than 40.
path Triangle() {
    path p = factory::Factory().CreatePathGeometry();
    path::sink s = p.Open();
    s.BeginFigure(pointf(0, 0));
    s.AddLine(pointf(40, 0));
    s.AddLine(pointf(0, 40));
    // True joins the last point back to the first, which supplies the third side.
    s.EndFigure(true);
    s.Close();
    return p;
}

}  // namespace

TEST(Direct2dTarget, FillsAndClearsInPictureBytes) {
    surface s(10, 10);
    const brush red = s.t.CreateSolidBrush(color(1, 0, 0, 1));
    s.t.FillRectangle(rectf(2, 2, 6, 6), red);
    s.t.EndDraw();
    wic::lock l(s.picture, wic::lock::read);
    // Steps to pixel (3, 3), which is inside the square from 2 to 6: three rows of Stride() bytes,
    // then three pixels of four bytes. Stride is used because a row may be longer than its pixels.
    const unsigned char* inside = l.Bits() + 3 * l.Stride() + 3 * 4;
    EXPECT_EQ(inside[0], 0);  // blue, green, red, alpha
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ(l.Bits()[3], 0);  // (0, 0) untouched: transparent

    ASSERT_TRUE(s.t.BeginDraw());
    s.t.SetTransform(matrix::Translation(100, 100));  // Clear ignores the transform
    s.t.Clear(color(0, 0, 1, 0.5f));
    s.t.EndDraw();
    // Opposite corners show that the whole picture was cleared; a shift of 100 would have moved
    // the fill right out of these 10 pixels.
    EXPECT_TRUE(Near(s.At(0, 0), 0, 0, 255, 128));
    EXPECT_TRUE(Near(s.At(9, 9), 0, 0, 255, 128));
}

TEST(Direct2dTarget, DrawingOutsideBeginAndEndDoesNothing) {
    wic picture;
    picture.Create(8, 8);
    target t = picture.CreateRenderTarget();
    // Making a brush does not need drawing to have started; only the fill below is dropped.
    const brush b = t.CreateSolidBrush(color(1, 1, 1, 1));
    t.FillRectangle(rectf(0, 0, 8, 8), b);
    EXPECT_FALSE(t.IsDrawing());
    EXPECT_FALSE(t.EndDraw());
    EXPECT_EQ(picture.Image()->pixelColor(4, 4).alpha(), 0);
    EXPECT_TRUE(t.BeginDraw());
    EXPECT_FALSE(t.BeginDraw());  // already drawing
    EXPECT_TRUE(t.EndDraw());
}

TEST(Direct2dTarget, CreationFailuresThrowTheirTextsAndLeaveNoHandle) {
    target none;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    brush b;
    // The creation throws before the assignment takes place, so b keeps its empty state
    // throughout.
    EXPECT_EQ(Thrown([&] { b = none.CreateSolidBrush(color(1, 0, 0, 1)); }),
              "direct2d target create solid brush");
    surface s;
    EXPECT_EQ(Thrown([&] { b = s.t.CreateSolidBrush(color(nan, 0, 0, 1)); }),
              "direct2d target create solid brush");
    EXPECT_TRUE(b.IsEmpty());

    brush::gradient g;
    EXPECT_EQ(Thrown([&] { b = s.t.CreateGradientBrush(g); }),
              "direct2d target create gradient brush");  // no stops
    g.stops.Add({0.0f, color(1, 0, 0, 1)});
    g.stops.Add({1.0f, color(0, 0, 1, 1)});
    // The stops are valid by now, so the end point is the one thing left to refuse.
    g.end = pointf(nan, 0);
    EXPECT_EQ(Thrown([&] { b = s.t.CreateGradientBrush(g); }),
              "direct2d target create gradient brush");
    EXPECT_EQ(Thrown([&] { b = none.CreateGradientBrush(g); }),
              "direct2d target create gradient brush");
    EXPECT_TRUE(b.IsEmpty());

    image bitmap;
    EXPECT_EQ(Thrown([&] { bitmap = s.t.CreateBitmap(wic()); }), "direct2d target create bitmap");
    EXPECT_EQ(Thrown([&] { bitmap = none.CreateBitmap(s.picture); }),
              "direct2d target create bitmap");
    EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(Direct2dTarget, GradientRunsFromStartToEnd) {
    // With 101 columns, column 50 is the middle. Its centre at 50.5 is 0.505 of the way, giving
    // red about 126 and blue about 129, within the tolerance of 6.
    surface s(101, 4);
    brush::gradient g;
    g.stops.Add({1.0f, color(0, 0, 1, 1)});  // order does not matter
    g.stops.Add({0.0f, color(1, 0, 0, 1)});
    g.start = pointf(0, 0);
    g.end = pointf(100, 0);
    const brush b = s.t.CreateGradientBrush(g);
    s.t.FillRectangle(rectf(-10, 0, 120, 4), b);
    s.t.EndDraw();
    EXPECT_TRUE(Near(s.At(0, 1), 255, 0, 0, 255, 4));
    // The centre of column 100 lies at 100.5, past the end point, where the last colour carries
    // on.
    EXPECT_TRUE(Near(s.At(100, 1), 0, 0, 255, 255, 4));
    EXPECT_TRUE(Near(s.At(50, 1), 128, 0, 128, 255, 6));
    EXPECT_GT(s.At(25, 1).red(), s.At(75, 1).red());
}

TEST(Direct2dTarget, LayerClipsToItsPathUntilItsScopeEnds) {
    surface s;
    const brush b = s.t.CreateSolidBrush(color(0, 1, 0, 1));
    {
        // The constructor sets the clip and the destructor takes it away, so the inner braces
        // decide how long it lasts.
        target::layer clip(&s.t, Triangle());
        s.t.FillRectangle(rectf(0, 0, 40, 40), b);
    }
    EXPECT_FALSE(s.Blank(5, 5));     // inside the triangle
    EXPECT_TRUE(s.Blank(35, 35));    // outside
    // 25 + 25 is 50, beyond the sloping side at 40 but within the triangle's bounding box. A clip
    // to the box alone would fail here.
    EXPECT_TRUE(s.Blank(25, 25));
    s.t.FillRectangle(rectf(30, 30, 40, 40), b);
    EXPECT_FALSE(s.Blank(35, 35));   // drawable again
    s.t.EndDraw();

    target::layer none(nullptr, Triangle());  // does nothing either way
}

TEST(Direct2dTarget, ScopedStateIsRestoredInReverseOrderAndOnExceptions) {
    surface s;
    EXPECT_EQ(s.t.GetAntialiasMode(), antialias_mode::per_primitive);
    {
        target::antialias outer(&s.t, antialias_mode::aliased);
        {
            target::antialias inner(&s.t, antialias_mode::per_primitive);
            EXPECT_EQ(s.t.GetAntialiasMode(), antialias_mode::per_primitive);
        }
        // The inner object restores the mode it found, aliased, and not the default.
        EXPECT_EQ(s.t.GetAntialiasMode(), antialias_mode::aliased);
        // The painter's own hint is checked as well, because a mode remembered by the target alone
        // would not affect the drawing.
        EXPECT_FALSE(s.t.Painter()->testRenderHint(QPainter::Antialiasing));
    }
    EXPECT_EQ(s.t.GetAntialiasMode(), antialias_mode::per_primitive);
    EXPECT_TRUE(s.t.Painter()->testRenderHint(QPainter::Antialiasing));

    try {
        // Unwinding destroys these in reverse: antialiasing, then the clip, then the transform.
        // Each one therefore finds the state it left when it was made.
        target::transform moved(&s.t, matrix::Translation(20, 0));
        target::layer clip(&s.t, Triangle());
        target::antialias sharp(&s.t, antialias_mode::aliased);
        throw std::runtime_error("drawing step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.t.GetTransform(), matrix::Identity());
    EXPECT_EQ(s.t.GetAntialiasMode(), antialias_mode::per_primitive);
    const brush b = s.t.CreateSolidBrush(color(0, 0, 1, 1));
    s.t.FillRectangle(rectf(0, 0, 40, 40), b);  // neither clipped nor moved
    s.t.EndDraw();
    // (39, 39) is outside the moved triangle and (0, 39) is left of a shift by 20, so a clip or
    // transform left behind would leave a blank pixel.
    EXPECT_FALSE(s.Blank(39, 39));
    EXPECT_FALSE(s.Blank(0, 39));
}

TEST(Direct2dTarget, TransformAppliesToDrawing) {
    surface s;
    const brush b = s.t.CreateSolidBrush(color(1, 1, 1, 1));
    {
        target::transform moved(&s.t, matrix::Translation(20, 20));
        // The square from 0 to 10 lands at 20 to 30 in the picture, so (25, 25) is covered and (5,
        // 5) is not.
        s.t.FillRectangle(rectf(0, 0, 10, 10), b);
    }
    s.t.EndDraw();
    EXPECT_TRUE(s.Blank(5, 5));
    EXPECT_FALSE(s.Blank(25, 25));
}

TEST(Direct2dTarget, OutlinesFollowWidthAndDashStyle) {
    surface s(60, 20);
    const brush b = s.t.CreateSolidBrush(color(1, 1, 1, 1));
    // Without antialiasing a pixel is either covered or blank, which makes counting columns
    // meaningful.
    target::antialias sharp(&s.t, antialias_mode::aliased);
    s.t.DrawLine(pointf(0, 5), pointf(60, 5), b, 2.0f);
    stroke_style dashed;
    dashed.dashStyle = dash_style::dash;
    s.t.DrawLine(pointf(0, 15), pointf(60, 15), b, 2.0f, &dashed);
    // Qt takes a pen of width 0 as a one-pixel line, so a blank row 10 shows that the width is not
    // simply passed on to a pen.
    s.t.DrawLine(pointf(0, 10), pointf(60, 10), b, 0.0f);  // no width: nothing
    s.t.EndDraw();
    int solid = 0, dash = 0;
    for (int x = 0; x < 60; ++x) {
        solid += !s.Blank(x, 5);
        dash += !s.Blank(x, 15);
        EXPECT_TRUE(s.Blank(x, 10));
    }
    EXPECT_EQ(solid, 60);
    // The wide range asks for both dashes and gaps without fixing their lengths.
    EXPECT_GT(dash, 20);
    EXPECT_LT(dash, 50);
    EXPECT_TRUE(s.Blank(30, 2));  // a 2-pixel line covers rows 4 and 5 only
}

TEST(Direct2dTarget, BitmapsAreSnapshotsDrawnWithOpacity) {
    surface s(20, 20);
    wic red;
    red.Create(2, 2);
    {
        target rt = red.CreateRenderTarget();
        rt.BeginDraw();
        rt.Clear(color(1, 0, 0, 1));
        rt.EndDraw();
    }
    // The target that painted the picture has ended by this point, so the red is complete when the
    // copy is taken.
    const image bitmap = s.t.CreateBitmap(red);
    {
        target rt = red.CreateRenderTarget();  // later changes stay out of the snapshot
        rt.BeginDraw();
        rt.Clear(color(0, 1, 0, 1));
        rt.EndDraw();
    }
    EXPECT_EQ(bitmap.Size(), sizef(2, 2));
    s.t.DrawBitmap(bitmap, rectf(0, 0, 10, 10), 1.0f);
    s.t.DrawBitmap(bitmap, rectf(10, 10, 20, 20), 0.5f);
    s.t.EndDraw();
    EXPECT_TRUE(Near(s.At(5, 5), 255, 0, 0, 255));
    // Opacity lowers the alpha to about 128 while the colour still reads as full red.
    EXPECT_TRUE(Near(s.At(15, 15), 255, 0, 0, 128));
    EXPECT_TRUE(s.Blank(15, 5));
}

TEST(Direct2dFactory, IsOneRegisteredInstance) {
    // An earlier test may already have made the factory, so the test starts by removing it.
    factory::Terminate();
    EXPECT_EQ(factory::Instance(), nullptr);
    // The constructor registers the object. The test does not delete it but leaves its end to
    // Terminate.
    factory* made = new factory();
    EXPECT_EQ(factory::Instance(), made);
    EXPECT_EQ(&factory::Factory(), made);
    EXPECT_TRUE(made->Initialize(factory::multi_threaded));
    EXPECT_EQ(made->Mode(), factory::multi_threaded);
    factory::Terminate();
    EXPECT_EQ(factory::Instance(), nullptr);
    factory& implicit = factory::Factory();  // made on first use
    EXPECT_EQ(factory::Instance(), &implicit);
}

TEST(Direct2dPath, IsWrittenOnceThroughItsSink) {
    path p = factory::Factory().CreatePathGeometry();
    // Not empty means that there is a path behind the handle, even before any figure has been
    // added.
    EXPECT_FALSE(p.IsEmpty());
    {
        path::sink s = p.Open();
        ASSERT_TRUE(s.IsOpen());
        s.BeginFigure(pointf(0, 0));
        s.AddLine(pointf(10, 0));
        s.AddLine(pointf(10, 10));
        s.EndFigure(true);
        s.BeginFigure(pointf(20, 20), false);  // hollow: outlined, not filled
        s.AddLine(pointf(30, 30));
        s.EndFigure(false);
    }  // closed by its end
    // Once the sink has closed, opening the path again gives a sink that is not open, so the
    // figures can no longer change.
    EXPECT_FALSE(p.Open().IsOpen());
    // The filled triangle lies where y is less than x: (8, 2) is in it and (2, 8) is on the other
    // side of the diagonal.
    EXPECT_TRUE(p.Fill().contains(QPointF(8, 2)));
    EXPECT_FALSE(p.Fill().contains(QPointF(2, 8)));
    EXPECT_EQ(p.Fill().elementCount(), 4);  // move, two lines, closing line
    // The outline also contains the hollow figure, which the fill leaves out.
    EXPECT_GT(p.Outline().elementCount(), p.Fill().elementCount());
    EXPECT_TRUE(path().Open().IsOpen() == false);
}

TEST(GuiDirect2dFont, SystemFontNamesResolveToAnInstalledJapaneseFont) {
    for (const wchar_t* name : {L"メイリオ", L"Meiryo"}) {
        const font f = factory::Factory().CreateFontW(name, 16.0f);
        // QFontInfo describes the font actually found, whereas QFont would just repeat the family
        // that was asked for.
        const QFontInfo info(f.Font());
        EXPECT_TRUE(info.family().startsWith(QStringLiteral("Noto Sans CJK")))
            << info.family().toStdString();
        const QFontMetricsF metrics(f.Font());
        EXPECT_TRUE(metrics.inFontUcs4(0x65E5));  // 日
        EXPECT_TRUE(metrics.inFontUcs4(0x30E1));  // メ
    }
}

TEST(GuiDirect2dFont, KeepsItsDescriptionAndSharesItsAlignment) {
    const font f = factory::Factory().CreateFontW(nullptr, 14.5f, 800, font_style::oblique, 5);
    EXPECT_EQ(f.FamilyName(), L"メイリオ");  // no name gives the default family
    EXPECT_FLOAT_EQ(f.Size(), 14.5f);
    EXPECT_EQ(f.Weight(), 800);
    EXPECT_EQ(f.Style(), font_style::oblique);
    EXPECT_EQ(f.Stretch(), 5);
    font copy = f;
    // Copies share one alignment, so setting it on the copy shows through f although f is const.
    copy.TextAlignment(text_alignment::center);
    EXPECT_EQ(f.TextAlignment(), text_alignment::center);

    const font stock = factory::Factory().StockFont(L"default");
    EXPECT_EQ(stock.FamilyName(), L"メイリオ");
    EXPECT_FLOAT_EQ(stock.Size(), 12.0f);
    // An unknown stock name gives an empty font and no exception.
    EXPECT_TRUE(factory::Factory().StockFont(L"no such font").IsEmpty());
    EXPECT_TRUE(font().FamilyName().empty());
    // An empty font still answers questions, with no family and a size of 12.
    EXPECT_FLOAT_EQ(font().Size(), 12.0f);
}

TEST(GuiDirect2dFont, LayoutMetricsComeFromTheFont) {
    font f = factory::Factory().CreateFontW(L"メイリオ", 20.0f);
    // The box is far wider than the text, so the line break in the second layout comes from its CR
    // and LF alone.
    const text_metrics one = f.CreateLayout(L"日本語", 1440, 1080).Metrics();
    const text_metrics two = f.CreateLayout(L"日本語\r\n日本語日本語", 1440, 1080).Metrics();
    EXPECT_EQ(one.lineCount, 1u);
    EXPECT_EQ(two.lineCount, 2u);
    EXPECT_GT(one.width, 30.0f);
    EXPECT_GT(one.height, 15.0f);
    EXPECT_NEAR(two.height, 2 * one.height, 1.0f);
    // The width is that of the longest line, and the second line has six characters against three.
    EXPECT_NEAR(two.width, 2 * one.width, 2.0f);
    EXPECT_FLOAT_EQ(one.layoutWidth, 1440.0f);

    const text_metrics narrow = f.CreateLayout(L"one two three four", 40, 1080).Metrics();
    EXPECT_GT(narrow.lineCount, 1u);  // wraps at the box
    // Wrapping is set before the layout is made, since each layout is built from the font's
    // settings at that moment.
    f.WordWrapping(word_wrapping::no_wrap);
    EXPECT_EQ(f.CreateLayout(L"one two three four", 40, 1080).Metrics().lineCount, 1u);

    f.TextAlignment(text_alignment::trailing);
    f.ParagraphAlignment(paragraph_alignment::far);
    const text_metrics corner = f.CreateLayout(L"日本語", 200, 100).Metrics();
    // With trailing and far alignment the text block ends at the box's lower right corner, (200,
    // 100), so left and top are measured from the box.
    EXPECT_NEAR(corner.left + corner.width, 200.0f, 1.0f);
    EXPECT_NEAR(corner.top + corner.height, 100.0f, 0.5f);
    // Null text is laid out like empty text, whatever line count that gives.
    EXPECT_EQ(f.CreateLayout(nullptr, 100, 100).Metrics().lineCount, 0u + f.CreateLayout(L"", 100, 100).Metrics().lineCount);
}

TEST(GuiDirect2dFont, JapaneseTextDrawsGlyphsInsideItsBox) {
    surface s(120, 40);
    const font f = factory::Factory().CreateFontW(L"メイリオ", 24.0f);
    const brush b = s.t.CreateSolidBrush(color(0, 0, 0, 1));
    s.t.DrawText(L"日本", f, rectf(10, 5, 110, 35), b);
    s.t.EndDraw();
    int inked = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool ink = !s.Blank(x, y);
            inked += ink;
            // The box begins at (10, 5), and this looks for ink to its left or above it.
            if (ink && (x < 10 || y < 5)) ++outside;
        }
    EXPECT_GT(inked, 80);
    EXPECT_EQ(outside, 0);
    // Glyphs, not boxes: the two characters differ in shape, so their ink differs.
    int left = 0, right = 0;
    // At size 24 each of these full-width characters advances 24 pixels, so the first takes
    // columns 10 to 33 and x + 24 is the same column in the second.
    for (int y = 0; y < 40; ++y)
        for (int x = 10; x < 34; ++x) left += !s.Blank(x, y), right += !s.Blank(x + 24, y);
    EXPECT_NE(left, right);
}

TEST(Direct2dTarget, SwappedCornersDrawTheBitmapMirrored) {
    QImage halves(2, 1, QImage::Format_ARGB32);
    halves.setPixel(0, 0, qRgb(255, 0, 0));
    halves.setPixel(1, 0, qRgb(0, 0, 255));
    surface s(20, 10);
    const image bitmap = s.t.CreateBitmap(wic::FromImage(halves));
    // The left edge is 20 and the right edge 0, so the first source pixel, red, ends up on the
    // right. Nearest neighbour keeps both halves in their exact colours.
    s.t.DrawBitmap(bitmap, rectf(20, 0, 0, 10), 1.0f, interpolation_mode::nearest_neighbor);
    s.t.EndDraw();
    EXPECT_EQ(s.At(2, 5), QColor(0, 0, 255));
    EXPECT_EQ(s.At(17, 5), QColor(255, 0, 0));
}

TEST(Direct2dTarget, DeviceTargetsDrawInsideTheirArea) {
    QImage page(30, 30, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    // Drawing coordinates start at the area's corner: the square from 0 to 5 lands on the page at
    // 10 to 15, which includes (12, 12).
    target t = factory::Factory().CreateRenderTarget(&page, rectf(10, 10, 30, 30));
    EXPECT_EQ(t.Size(), sizef(20, 20));
    ASSERT_TRUE(t.BeginDraw());
    t.FillRectangle(rectf(0, 0, 5, 5), t.CreateSolidBrush(color(1, 1, 1, 1)));
    t.EndDraw();
    EXPECT_EQ(page.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(page.pixelColor(12, 12), QColor(255, 255, 255));
    // Without a device the result is an empty target, not an exception.
    EXPECT_TRUE(factory::Factory().CreateRenderTarget(nullptr, rectf()).IsEmpty());
}

TEST(GuiDirect2dThreads, WorkersDrawTheirOwnPicturesAtOnce) {
    const font f = factory::Factory().CreateFontW(L"メイリオ", 14.0f);
    // The GUI thread draws text before any worker does, as in the program: the system's font
    // configuration is set up on first use with atomics of its own, which ThreadSanitizer,
    // not seeing inside that library, would take for a race between the workers.
    {
        wic first;
        first.Create(64, 32);
        target t = first.CreateRenderTarget();
        t.BeginDraw();
        t.DrawText(L"計測 12.5 μm", f, rectf(0, 0, 64, 32), t.CreateSolidBrush(color(0, 0, 0, 1)));
        t.EndDraw();
    }
    // Sized before the workers start. Each worker writes its own element and the vector does not
    // grow, so no lock is needed.
    std::vector<wic> pictures(4);
    std::vector<std::thread> workers;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and stays alive until the joins.
        workers.emplace_back([&, i] {
            const font own = factory::Factory().CreateFontW(L"Meiryo", 12.0f + float(i));
            for (int round = 0; round < 20; ++round) {
                wic picture;
                picture.Create(64, 32);
                target t = picture.CreateRenderTarget();
                t.BeginDraw();
                const brush b = t.CreateSolidBrush(color(0, 0, 0, 1));
                t.FillRectangle(rectf(0, 0, 4, 4), b);
                t.DrawText(L"計測 12.5 μm", own, rectf(0, 0, 64, 32), b);
                t.EndDraw();
                // Each round replaces the picture of the one before, so the checks see the
                // twentieth.
                pictures[i] = picture;
            }
        });
    }
    // Joining comes before reading, as it is what makes the workers' writes visible to this
    // thread.
    for (std::thread& w : workers) w.join();
    for (wic& p : pictures) {
        EXPECT_EQ(p.Image()->pixelColor(1, 1), QColor(0, 0, 0));
        int inked = 0;
        // Starting at column 8 keeps the filled square, columns 0 to 3, out of the ink count.
        for (int y = 0; y < 32; ++y)
            for (int x = 8; x < 64; ++x) inked += p.Image()->pixelColor(x, y).alpha() > 0;
        EXPECT_GT(inked, 20);
    }
    EXPECT_FALSE(f.IsEmpty());
}

}  // namespace direct2d_test
