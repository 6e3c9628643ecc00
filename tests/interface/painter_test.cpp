/*
 * Checks drawing in two stages: first the static geometry functions of painter, which need no
 * drawing surface, then real drawing into a 60 x 60 layer whose pixels are read back. The fixture
 * starts the application once for the suite, then creates the layer and opens drawing with Begin
 * before each test. Most drawing checks ask only whether a pixel has any alpha; exact colours are
 * compared where the source of a pixel or the order of drawing matters. The skin tests connect
 * both stages: the copy lists checked as geometry reappear as pixel columns and rows in the
 * stretched pictures.
 */
#include "interface/ILayer.h"
#include "interface/IPainter.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/fakes/TestApplication.h"
#include "tools/direct2d/factory.h"
#include "tools/exception.h"

using namespace zel;
using namespace zel::tools::direct2d;
using zel::tools::container::array;

namespace {

array<pointf> Points(std::initializer_list<pointf> list) {
    array<pointf> a;
    for (const pointf& p : list) a.Add(p);
    return a;
}

// The tolerance of 0.01 lets expected values be written with two decimals, such as 7.07 for
// 7.0711. ExpectRect below compares far more tightly, so its values must be given exactly.
void ExpectPoint(const pointf& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 0.01f);
    EXPECT_NEAR(p.y, y, 0.01f);
}

void ExpectRect(const rectf& r, float l, float t, float rt, float b) {
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
}

}  // namespace

// The centre is the midpoint and each radius is half of second minus first: (30 - 10) / 2 = 10.
// Swapped corners give -10, so callers must expect negative radii.
TEST(PainterGeometry, EllipseFromTwoCornersKeepsSigns) {
    const ellipse e = painter::EllipseFromCorners(pointf(10, 20), pointf(30, 60));
    ExpectPoint(e.point, 20, 40);
    EXPECT_FLOAT_EQ(e.radiusX, 10);
    EXPECT_FLOAT_EQ(e.radiusY, 20);
    const ellipse back = painter::EllipseFromCorners(pointf(30, 60), pointf(10, 20));
    ExpectPoint(back.point, 20, 40);
    EXPECT_FLOAT_EQ(back.radiusX, -10);
    EXPECT_FLOAT_EQ(back.radiusY, -20);
}

// The first vertex points up, down, left or right for directions 0 to 3, with y growing downwards.
// The vertices lie on a circle around the centre: for direction 1 the other two are at 50 -/+ 10 x
// sin 60° = 41.34 and 58.66, at y = 50 - 5 = 45. An unknown direction puts all three on the
// centre, which leaves no area.
TEST(PainterGeometry, TriangleVerticesByDirection) {
    struct row {
        int direction;
        pointf first;
    };
    for (const row& r : {row{0, {50, 40}}, row{1, {50, 60}}, row{2, {40, 50}}, row{3, {60, 50}}}) {
        const auto v = painter::TriangleVertices(pointf(50, 50), 10, r.direction);
        ExpectPoint(v[0], r.first.x, r.first.y);
        for (const pointf& p : v) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 10.0, 1e-4);
    }
    const auto down = painter::TriangleVertices(pointf(50, 50), 10, 1);
    ExpectPoint(down[1], 41.34f, 45);
    ExpectPoint(down[2], 58.66f, 45);
    const auto none = painter::TriangleVertices(pointf(50, 50), 10, 7);
    for (const pointf& p : none) ExpectPoint(p, 50, 50);
}

// The size is the length of half an arm, so each coordinate is 10 x cos 45° = 7.07. Ends 0 and 1
// form one arm, ends 2 and 3 the other.
TEST(PainterGeometry, CrossIsAnUprightX) {
    const auto e = painter::CrossEnds(pointf(0, 0), 10);
    ExpectPoint(e[0], 7.07f, -7.07f);
    ExpectPoint(e[1], -7.07f, 7.07f);
    ExpectPoint(e[2], 7.07f, 7.07f);
    ExpectPoint(e[3], -7.07f, -7.07f);
}

TEST(PainterGeometry, PolylineSegmentsJoinConsecutivePointsOnly) {
    EXPECT_TRUE(painter::PolylineSegments(array<pointf>()).empty());
    EXPECT_TRUE(painter::PolylineSegments(Points({{1, 1}})).empty());
    const auto s = painter::PolylineSegments(Points({{0, 0}, {10, 0}, {10, 10}}));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].first, pointf(0, 0));
    EXPECT_EQ(s[0].second, pointf(10, 0));
    EXPECT_EQ(s[1].first, pointf(10, 0));
    EXPECT_EQ(s[1].second, pointf(10, 10));
}

// The smaller of the two ratios scales the picture: 200 x 100 in a square of 100 becomes 100 x 50
// and starts at 25. Small pictures are enlarged too: 10 x 10 in 20 x 40 becomes 20 x 20. A picture
// without width collapses to the centre point and avoids a division by zero.
TEST(PainterGeometry, AlignedPicturesKeepTheirAspectAndAreCentred) {
    ExpectRect(painter::AlignedRect(rectf(0, 0, 100, 100), sizef(200, 100)), 0, 25, 100, 75);
    ExpectRect(painter::AlignedRect(rectf(0, 0, 100, 100), sizef(100, 200)), 25, 0, 75, 100);
    ExpectRect(painter::AlignedRect(rectf(10, 10, 30, 50), sizef(10, 10)), 10, 20, 30, 40);
    ExpectRect(painter::AlignedRect(rectf(0, 0, 100, 100), sizef(0, 50)), 50, 50, 50, 50);
}

TEST(PainterGeometry, TextBoxAndColour) {
    alignment a;
    a.left = 5;
    a.top = 1;
    a.right = 2;
    a.bottom = 3;
    ExpectRect(painter::TextBox(rectf(0, 0, 100, 50), a), 5, 1, 98, 47);
    // Colour parts are cut to whole steps of 255: 0.5 x 255 = 127.5 gives 127, and 0.999 gives
    // 254. The colour's own alpha is replaced by the argument.
    const color c = painter::TextColor(color(0.5f, 1.0f, 0.999f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(c.r, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 254.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
}

// The ends are 13 wide, which leaves a middle band of 40 - 26 = 14 in the source. The target needs
// 100 - 26 = 74 between the ends: five full bands and a rest of 4.
TEST(PainterGeometry, HorizontalSkinCopies) {
    const auto c = painter::StretchCopiesH(sizef(40, 20), 100);
    ASSERT_EQ(c.size(), 8u);  // left end, 6 middle pieces, right end
    ExpectRect(c[0].source, 0, 0, 13, 20);
    ExpectRect(c[0].dest, 0, 0, 13, 20);
    float x = 13;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        const float n = i < 6 ? 14.0f : 4.0f;
        ExpectRect(c[i].source, 13, 0, 13 + n, 20);
        ExpectRect(c[i].dest, x, 0, x + n, 20);
        x += n;
    }
    EXPECT_FLOAT_EQ(x, 87);
    ExpectRect(c.back().source, 27, 0, 40, 20);
    ExpectRect(c.back().dest, 87, 0, 100, 20);
}

// The bottom end is 10 rows, not 13, while the middle fills 80 rows, five bands of 14 and a rest
// of 10. Rows 90 to 92 are therefore covered twice, and the bottom end must stay last in the list
// to win there.
TEST(PainterGeometry, VerticalSkinCopiesOverlapAtTheBottomEnd) {
    const auto c = painter::StretchCopiesV(sizef(20, 40), 100);
    ASSERT_EQ(c.size(), 8u);
    ExpectRect(c[0].source, 0, 0, 20, 13);
    float y = 13;
    for (size_t i = 1; i + 1 < c.size(); ++i) {
        const float n = i < 6 ? 14.0f : 10.0f;
        ExpectRect(c[i].source, 0, 13, 20, 13 + n);
        ExpectRect(c[i].dest, 0, y, 20, y + n);
        y += n;
    }
    EXPECT_FLOAT_EQ(y, 93);  // the middle ends 3 rows below where the bottom end starts
    ExpectRect(c.back().source, 0, 30, 20, 40);
    ExpectRect(c.back().dest, 0, 90, 20, 100);
}

// At 26 or less nothing remains between the ends. A middle piece of zero or negative length would
// never advance the filling, so only the two ends may come back.
TEST(PainterGeometry, SkinsWithoutAMiddleBandStillEnd) {
    for (float length : {20.0f, 26.0f, 25.5f}) {
        const auto h = painter::StretchCopiesH(sizef(length, 20), 500);
        EXPECT_EQ(h.size(), 2u) << length;
        const auto v = painter::StretchCopiesV(sizef(20, length), 500);
        EXPECT_EQ(v.size(), 2u) << length;
    }
    EXPECT_EQ(painter::StretchCopiesH(sizef(40, 20), 10).size(), 2u);  // shorter than its ends
}

namespace {

// The painter needs Qt's application for its fonts.
class GuiPainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zel::fakes::TestApplication(); }

    void SetUp() override {
        mPainter.Create(60, 60);
        mPainter.Begin(true);
    }

    QColor At(int x, int y) { return mPainter.Bitmap().Image()->pixelColor(x, y); }
    bool Blank(int x, int y) { return At(x, y).alpha() == 0; }
    // Counts pixels with any alpha. The loop limits repeat the size given to Create in SetUp and
    // must change with it.
    int Inked() {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) n += !Blank(x, y);
        return n;
    }
    brush Solid(const color& c) { return mPainter.Target().CreateSolidBrush(c); }

    ILayer mPainter;
};

// Red holds the column and green the row, each times 5, so a pixel of the result tells where it
// came from. Sides must not exceed 52 pixels, as 51 x 5 = 255 is the largest value a channel
// holds.
wic Skin(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgba(x * 5, y * 5, 100, 255));
    return wic::FromImage(image);
}

}  // namespace

TEST_F(GuiPainterTest, CreateAndReleaseSetTheFrame) {
    EXPECT_EQ(mPainter.Frame(), rectf(0, 0, 60, 60));
    EXPECT_EQ(mPainter.Bitmap().Size(), sizef(60, 60));
    EXPECT_EQ(mPainter.Font().FamilyName(), L"メイリオ");
    EXPECT_TRUE(mPainter.Visible());
    mPainter.End();
    ILayer other;
    EXPECT_EQ(other.Frame(), rectf());
    mPainter.Release();
    EXPECT_EQ(mPainter.Frame(), rectf());
    EXPECT_TRUE(mPainter.Bitmap().IsEmpty());
    mPainter.Create(10, 20);
    EXPECT_EQ(mPainter.Frame(), rectf(0, 0, 10, 20));
}

// Copies share the picture but carry their own visible flag. Drawing through the hidden copy still
// reaches the pixels of mPainter.
TEST_F(GuiPainterTest, CopiesDrawIntoTheSamePicture) {
    ILayer copy = mPainter;
    copy.Visible(false);
    ILayer assigned;
    assigned = copy;
    EXPECT_FALSE(assigned.Visible());
    assigned.Rectangle(rectf(0, 0, 10, 10), Solid(color(1, 0, 0, 1)));
    EXPECT_FALSE(Blank(5, 5));
    EXPECT_EQ(assigned.Frame(), mPainter.Frame());
}

// The slanted side is x + y = 60, so (10, 10) is inside while (35, 35) lies just outside. A single
// point encloses nothing and draws nothing.
TEST_F(GuiPainterTest, PolygonFillsOnlyInsideAndNotAtAlphaZero) {
    const auto triangle = Points({{0, 0}, {60, 0}, {0, 60}});
    mPainter.Polygon(triangle, color(1, 0, 0, 0));
    EXPECT_EQ(Inked(), 0);
    mPainter.Polygon(Points({{30, 30}}), color(1, 0, 0, 1));
    EXPECT_EQ(Inked(), 0);
    mPainter.Polygon(triangle, color(0, 1, 0, 1));
    EXPECT_FALSE(Blank(10, 10));
    EXPECT_TRUE(Blank(50, 50));
    EXPECT_TRUE(Blank(35, 35));
    // Outside the polygon's layer the whole surface is drawable again.
    mPainter.Rectangle(rectf(40, 40, 60, 60), Solid(color(0, 0, 1, 1)));
    EXPECT_FALSE(Blank(50, 50));
}

TEST_F(GuiPainterTest, PolylineDrawsSeparateSegmentsOnly) {
    const brush white = Solid(color(1, 1, 1, 1));
    mPainter.Polyline(Points({{10, 10}}), white, 2, dash_style::solid);
    EXPECT_EQ(Inked(), 0);
    mPainter.Polyline(Points({{10, 10}, {50, 10}, {50, 50}}), white, 2, dash_style::solid);
    EXPECT_FALSE(Blank(30, 10));
    EXPECT_FALSE(Blank(50, 30));
    // This pixel lies on the diagonal from (50, 50) back to (10, 10), where a closing segment
    // would run.
    EXPECT_TRUE(Blank(30, 30));  // no closing segment from the last point to the first
    EXPECT_TRUE(Blank(20, 20));
}

TEST_F(GuiPainterTest, DashedOutlinesHaveGaps) {
    const brush white = Solid(color(1, 1, 1, 1));
    mPainter.Line(pointf(0, 10), pointf(60, 10), white, 2, dash_style::solid);
    mPainter.Line(pointf(0, 30), pointf(60, 30), white, 2, dash_style::dot);
    int solid = 0, dotted = 0;
    for (int x = 0; x < 60; ++x) solid += !Blank(x, 10), dotted += !Blank(x, 30);
    EXPECT_EQ(solid, 60);
    // The bounds are loose because only the presence of both dots and gaps matters, not the exact
    // pattern.
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 50);
}

TEST_F(GuiPainterTest, ShapesDrawWhereTheirGeometrySaysAndNothingAtAlphaZero) {
    mPainter.Triangle(pointf(30, 30), color(1, 0, 0, 0), 10, 1);
    mPainter.Cross(pointf(30, 30), color(1, 0, 0, 0), 10, 2);
    EXPECT_EQ(Inked(), 0);

    // The lower vertex is at y = 25 and the flat upper side at y = 10, so (15, 23) is inside and
    // (15, 7) is above the shape.
    mPainter.Triangle(pointf(15, 15), color(1, 0, 0, 1), 10, 1);
    EXPECT_FALSE(Blank(15, 15));
    EXPECT_FALSE(Blank(15, 23));   // near the lower vertex
    EXPECT_TRUE(Blank(15, 7));     // above: the triangle points down
    mPainter.Cross(pointf(45, 45), color(0, 1, 0, 1), 10, 2);
    EXPECT_FALSE(Blank(45, 45));
    EXPECT_FALSE(Blank(50, 40));   // on an arm
    EXPECT_TRUE(Blank(50, 45));    // between the arms
    const brush line = Solid(color(0, 0, 1, 1));
    mPainter.Ellipse(pointf(0, 40), pointf(20, 60), line, 2, dash_style::solid);
    EXPECT_FALSE(Blank(0, 50));
    EXPECT_TRUE(Blank(10, 50));
}

// An empty width, alpha 0 and an empty picture each draw nothing and raise no error.
TEST_F(GuiPainterTest, ImagesFollowTheirGuardsAndAlignment) {
    QImage red(200, 100, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const wic picture = wic::FromImage(red);
    mPainter.Image(rectf(0, 0, 0, 60), picture, 1);
    mPainter.Image(rectf(0, 0, 60, 60), picture, 0);
    mPainter.Image(rectf(0, 0, 60, 60), wic(), 1);
    EXPECT_EQ(Inked(), 0);
    mPainter.Image(rectf(60, 0, 40, 10), picture, 1);  // a negative width still draws
    EXPECT_GT(Inked(), 0);

    mPainter.Begin(true);
    mPainter.End();
    mPainter.Begin(false);
    // 200 x 100 fits as 60 x 30, in rows 15 to 45, so rows 10 and 50 stay blank.
    mPainter.AlignImage(rectf(0, 0, 60, 60), picture, 1);
    EXPECT_TRUE(Blank(30, 10));
    EXPECT_FALSE(Blank(30, 30));
    EXPECT_TRUE(Blank(30, 50));
    EXPECT_EQ(At(30, 30), QColor(255, 0, 0));
}

// Only the last argument decides the opacity: a colour with alpha 0 still draws when the argument
// is 1. The limit of 20 pixels leaves room for different fonts.
TEST_F(GuiPainterTest, TextDrawsWithTheAlphaArgument) {
    const alignment a;
    const tools::string text(L"日本語");
    mPainter.Text(rectf(0, 0, 60, 60), text, mPainter.Font(), color(0, 0, 0, 1), a, 0);
    mPainter.Text(rectf(0, 0, 60, 60), tools::string(), mPainter.Font(), color(0, 0, 0, 1), a, 1);
    EXPECT_EQ(Inked(), 0);
    mPainter.Text(rectf(0, 0, 60, 60), text, mPainter.Font(), color(0, 0, 0, 0), a, 1);
    EXPECT_GT(Inked(), 20);
}

// Fill takes the colour as 0xRRGGBB with a separate alpha. At half alpha the red read back is
// still 255, because pixelColor returns the colour without alpha multiplied in; alpha itself may
// be one step off 128.
TEST_F(GuiPainterTest, EraseClearAndFill) {
    mPainter.Fill(0x0000FF, 1.0f);
    EXPECT_EQ(At(5, 5), QColor(0, 0, 255));
    mPainter.End();
    mPainter.Erase();
    EXPECT_TRUE(mPainter.Visible());
    EXPECT_EQ(Inked(), 0);
    mPainter.Begin(false);
    mPainter.Fill(0xFF0000, 0.5f);
    mPainter.End();
    EXPECT_EQ(At(1, 1).red(), 255);
    EXPECT_NEAR(At(1, 1).alpha(), 128, 1);
    mPainter.Clear();
    EXPECT_EQ(Inked(), 0);
}

TEST_F(GuiPainterTest, GradientRectangleAndFailingBrushes) {
    brush::gradient g;
    g.stops.Add({0, color(1, 0, 0, 1)});
    g.stops.Add({1, color(0, 0, 1, 1)});
    g.start = pointf(0, 0);
    g.end = pointf(60, 0);
    mPainter.Rectangle(rectf(0, 0, 60, 60), g);
    EXPECT_GT(At(2, 30).red(), 200);
    EXPECT_GT(At(58, 30).blue(), 200);
    // This painter never had Create called, so it has nothing to draw on and must throw instead of
    // silently doing nothing.
    IPainter empty;
    EXPECT_THROW(empty.Polygon(Points({{0, 0}, {5, 0}, {0, 5}}), color(1, 1, 1, 1)),
                 tools::exception);
    EXPECT_THROW(empty.Rectangle(rectf(0, 0, 1, 1), g), tools::exception);
}

TEST_F(GuiPainterTest, HorizontalSkinStretchKeepsEndsAndTilesTheMiddle) {
    wic skin = Skin(40, 20);
    wic out = IPainter::LoadStretchImageH(skin, 100);
    // The picture is one column wider than asked for, and that last column stays transparent, as
    // the final check confirms.
    ASSERT_EQ(out.Size(), sizef(101, 20));
    const QImage& img = *out.Image();
    // Gives the source column for a result column: the left end unchanged, the middle repeating
    // every 14, the right end shifted by 60. Column 30 comes from 13 + 17 % 14 = 16 and column 87
    // from 27.
    auto sourceColumn = [](int c) { return c < 13 ? c : (c < 87 ? 13 + (c - 13) % 14 : c - 60); };
    for (int c = 0; c < 100; ++c)
        EXPECT_EQ(img.pixelColor(c, 7), QColor(sourceColumn(c) * 5, 35, 100)) << c;
    EXPECT_EQ(img.pixelColor(100, 7).alpha(), 0);
}

TEST_F(GuiPainterTest, VerticalSkinStretchKeepsEndsAndTilesTheMiddle) {
    wic skin = Skin(20, 40);
    wic out = IPainter::LoadStretchImageV(skin, 100);
    ASSERT_EQ(out.Size(), sizef(20, 101));
    const QImage& img = *out.Image();
    // The bottom end takes over at row 90, though the middle reaches to 93, which shows that it is
    // copied last.
    auto sourceRow = [](int r) { return r < 13 ? r : (r < 90 ? 13 + (r - 13) % 14 : r - 60); };
    for (int r = 0; r < 100; ++r)
        EXPECT_EQ(img.pixelColor(7, r), QColor(35, sourceRow(r) * 5, 100)) << r;
    EXPECT_EQ(img.pixelColor(7, 100).alpha(), 0);
}

// A skin of 24 has no middle band, so the 200 columns hold only the two ends with transparent
// space between them. Column 199 is the skin's last, 23. An unreadable path and an empty picture
// both throw.
TEST_F(GuiPainterTest, ShortSkinsStretchWithoutHanging) {
    wic skin = Skin(24, 20);
    wic out = IPainter::LoadStretchImageH(skin, 200);
    ASSERT_EQ(out.Size(), sizef(201, 20));
    EXPECT_EQ(out.Image()->pixelColor(0, 0), QColor(0, 0, 100));
    EXPECT_EQ(out.Image()->pixelColor(199, 0), QColor(23 * 5, 0, 100));
    EXPECT_EQ(out.Image()->pixelColor(100, 0).alpha(), 0);
    EXPECT_THROW(IPainter::LoadStretchImageV(L"/no/such/skin.png", 100), tools::exception);
    wic none;
    EXPECT_THROW(IPainter::LoadStretchImageH(none, 100), tools::exception);
}

TEST_F(GuiPainterTest, FilledOutlinesFillFirstThenOutline) {
    const brush line = Solid(color(1, 0, 0, 1));
    const brush fill = Solid(color(0, 0, 1, 1));
    // Smoothed edges would mix colours with their surroundings, and the exact comparisons below
    // need unmixed pixels.
    target::antialias sharp(&mPainter.Target(), antialias_mode::aliased);
    mPainter.Rectangle(rectf(10, 10, 50, 50), line, fill, 4, dash_style::solid);
    EXPECT_EQ(At(30, 30), QColor(0, 0, 255));
    EXPECT_EQ(At(30, 10), QColor(255, 0, 0));  // the outline covers the fill's edge
    EXPECT_EQ(At(10, 30), QColor(255, 0, 0));
    EXPECT_TRUE(Blank(5, 5));

    // Begin(true) clears the layer. Otherwise the first rectangle's outline would still cover (11,
    // 11) and the corner check would fail.
    mPainter.Begin(true);
    mPainter.End();
    mPainter.Begin(false);
    mPainter.RoundRectangle(rectf(10, 10, 50, 50), line, fill, 2, 12, dash_style::solid);
    EXPECT_EQ(At(30, 30), QColor(0, 0, 255));
    // With radius 12 the corner's centre is (22, 22). This pixel is about 15.6 away, beyond the
    // outline's outer edge at 13.
    EXPECT_TRUE(Blank(11, 11));  // the corner is rounded away
    EXPECT_EQ(At(30, 10), QColor(255, 0, 0));

    mPainter.Begin(true);
    mPainter.End();
    mPainter.Begin(false);
    mPainter.Ellipse(pointf(10, 10), pointf(50, 50), line, fill, 2, dash_style::dash);
    EXPECT_EQ(At(30, 30), QColor(0, 0, 255));
    // The centre is (30, 30) and the radius 20; this pixel is about 25 away, so neither fill nor
    // outline reaches it.
    EXPECT_TRUE(Blank(12, 12));
}
