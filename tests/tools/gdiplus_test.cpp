/*
 * Checks the drawing target against exact pixel results: small shapes are drawn in opaque black on
 * a white bitmap, which is then locked and read back byte by byte. The closed chains go through a
 * helper that strokes, fills and counts, while the other tests lock the bitmap themselves. Errors
 * are read from the target's status, so a check of it belongs directly after the call it is about.
 */
#include "tools/gdiplus/target.h"

#include <gtest/gtest.h>

#include <vector>

namespace gdiplus_test {

using namespace zel::tools::gdiplus;

namespace {

// Dark pixels of a bitmap, counted through its lock.
int CountDark(image& bitmap) {
    image::lock l(bitmap, 1);
    int n = 0;
    for (int y = 0; y < l.Height(); ++y)
        for (int x = 0; x < l.Width(); ++x) {
            const unsigned char* p = l.Bits() + y * l.Stride() + x * 4;
            // All three colour bytes must be below 140; the fourth is not looked at. Pure red (0,
            // 0, 255) therefore does not count.
            if (p[0] < 140 && p[1] < 140 && p[2] < 140) ++n;
        }
    return n;
}

// As the area measurement rasterises a closed chain: each segment stroked with a 1-pixel
// pen and added to one path, then the path filled (closing it without stroking the closing
// edge).
int Rasterise(const std::vector<point>& points, int w = 16, int h = 16) {
    target t(w, h);
    t.Clear(0xFFFFFFFF);
    const pen p(1.0f, 0xFF000000);
    const brush b(0xFF000000);
    path figures;
    // Comparing i + 1 keeps an empty list from wrapping the unsigned size, as size() - 1 would.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        t.DrawLine(p, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
        figures.AddLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    t.FillPath(b, figures);
    EXPECT_EQ(t.Status(), status::ok);
    return CountDark(t.Image());
}

}  // namespace

TEST(GdiplusTarget, FilledPolygonsCountPixelByPixel) {
    struct row {
        const char* name;
        std::vector<point> points;
        int pixels;
    };
    // Both end pixels of a stroke count, so 1 to 5 is 5 pixels and the square 5 x 5 = 25. The
    // triangle's rows hold 7, 6, ... 1 pixels, together 28.
    const std::vector<row> rows = {
        {"square 5 x 5 pixels", {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}}, 25},
        {"square, closing edge only filled", {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, 25},
        {"rectangle 10 x 3 pixels", {{1, 1}, {10, 1}, {10, 3}, {1, 3}, {1, 1}}, 30},
        {"single segment", {{1, 1}, {8, 1}}, 8},
        {"single point", {{3, 3}, {3, 3}}, 1},
        {"triangle, closing edge only filled", {{1, 1}, {7, 1}, {1, 7}}, 28},
    };
    for (const row& r : rows) EXPECT_EQ(Rasterise(r.points), r.pixels) << r.name;
}

TEST(GdiplusTarget, FillIsAliasedAndExact) {
    target t(8, 8);
    t.Clear(0xFFFFFFFF);
    const point triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    t.FillPolygon(brush(0xFF000000), triangle, 3);
    image::lock l(t.Image(), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const unsigned char v = l.Bits()[y * l.Stride() + x * 4];
            EXPECT_TRUE(v == 0 || v == 255) << x << "," << y;  // no partial coverage
        }
    // The slanted edge is x + y = 6: (1, 1) gives 2, inside; (6, 6) gives 12, outside.
    EXPECT_EQ(l.Bits()[1 * l.Stride() + 1 * 4], 0);
    EXPECT_EQ(l.Bits()[6 * l.Stride() + 6 * 4], 255);
}

TEST(GdiplusTarget, ErrorsAreKeptAsStatusAndThrowNothing) {
    target bad(0, 10);
    EXPECT_EQ(bad.Status(), status::invalid_parameter);
    EXPECT_TRUE(bad.Image().IsEmpty());
    EXPECT_NO_THROW(bad.DrawLine(pen(1, 0xFF000000), 0, 0, 5, 5));
    EXPECT_EQ(bad.Status(), status::wrong_state);
    image::lock none(bad.Image(), 1);
    EXPECT_EQ(none.Bits(), nullptr);

    target t(4, 4);
    EXPECT_EQ(t.Status(), status::ok);
    t.FillPolygon(brush(0xFF000000), nullptr, 3);
    EXPECT_EQ(t.Status(), status::invalid_parameter);
    // A success replaces the error left by the null points: the status does not hold on to the
    // first failure.
    t.Clear(0xFF00FF00);
    EXPECT_EQ(t.Status(), status::ok);
    image::lock l(t.Image(), 3);
    EXPECT_EQ(l.Bits()[1], 255);  // blue, green, red, alpha
    EXPECT_EQ(l.Bits()[3], 255);
    EXPECT_EQ(l.Bits()[2], 0);
    EXPECT_EQ(target(100000, 100000).Status(), status::invalid_parameter);
}

}  // namespace gdiplus_test
