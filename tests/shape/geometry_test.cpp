#include "shape/base/Geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace zel::shape::algorithm;

struct LineCase {
    pointd p, a, b;
    float margin;
    bool infinite;  // HitTestInfinityLine
    bool segment;   // HitTestLine
};

TEST(ShapeGeometry, LineHitTests)
{
    const LineCase cases[] = {
        // Vertical line: the horizontal distance 5 against the margin.
        // (The segment's box, grown by the same margin, ends exactly there: outside.)
        {{5, 3}, {0, 0}, {0, 10}, 5.0f, true, false},
        {{4, 3}, {0, 0}, {0, 10}, 4.5f, true, true},
        {{5, 3}, {0, 0}, {0, 10}, 4.9f, false, false},
        // Horizontal line: the vertical distance.
        {{3, 4}, {0, 0}, {10, 0}, 4.0f, true, false},
        {{3, -4}, {0, 0}, {10, 0}, 4.0f, true, true},
        {{3, 4}, {0, 0}, {10, 0}, 3.9f, false, false},
        // Oblique: the vertical offset at x = 5 is 2.
        {{5, 7}, {0, 0}, {10, 10}, 2.0f, true, true},
        {{5, 5}, {0, 0}, {10, 10}, 1.0f, true, true},
        // On the infinite line but outside the grown box of the segment.
        {{20, 20}, {0, 0}, {10, 10}, 1.0f, true, false},
        // Right and bottom edges of the grown box are outside, left and top inside.
        {{11, 5}, {0, 0}, {10, 10}, 1.0f, false, false},
        {{5, 11}, {0, 0}, {10, 10}, 1.0f, false, false},
        {{-1, -1}, {0, 0}, {10, 10}, 1.0f, true, true},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(HitTestInfinityLine(c.p, c.a, c.b, c.margin), c.infinite)
            << c.p.x << "," << c.p.y << " m " << c.margin;
        EXPECT_EQ(HitTestLine(c.p, c.a, c.b, c.margin), c.segment)
            << c.p.x << "," << c.p.y << " m " << c.margin;
    }
}

TEST(ShapeGeometry, LineSide)
{
    EXPECT_EQ(LineSide({0, 1}, {0, 0}, {1, 0}), -1);
    EXPECT_EQ(LineSide({0, -1}, {0, 0}, {1, 0}), 1);
    EXPECT_EQ(LineSide({5, 0}, {0, 0}, {1, 0}), 0);
}

TEST(ShapeGeometry, OutsideRect)
{
    zel::tools::container::array<pointd> points;
    EXPECT_EQ(OutsideRect(points, 2.0f), rectf());
    points.Add(pointd(1, 5));
    EXPECT_EQ(OutsideRect(points, 0.0f), rectf(1, 5, 1, 5));
    points.Add(pointd(3, 2));
    EXPECT_EQ(OutsideRect(points, 0.0f), rectf(1, 2, 3, 5));
    EXPECT_EQ(OutsideRect(points, 2.0f), rectf(-1, 0, 5, 7));
    EXPECT_EQ(OutsideRect(points, -1.0f), rectf(1, 2, 3, 5));
}

TEST(ShapeGeometry, ClampRectMovesWithoutResizing)
{
    const sizef area(100, 100);
    const std::pair<rectf, rectf> cases[] = {
        {{90, 10, 110, 30}, {79, 10, 99, 30}},    // from the right: ends at width - 1
        {{-5, 10, 15, 30}, {0, 10, 20, 30}},      // from the left
        {{80, 10, 100, 30}, {80, 10, 100, 30}},   // ends exactly at the width: stays
        {{10, 90, 30, 110}, {10, 79, 30, 99}},    // from the bottom
        {{-5, -5, 5, 5}, {0, 0, 10, 10}},         // both axes
        {{-20, 10, 130, 30}, {0, 10, 150, 30}},   // wider than the area: left at 0
    };
    for (const auto& [in, out] : cases) {
        rectf r = in;
        ClampRect(r, area);
        EXPECT_EQ(r, out) << in.left << "," << in.top;
        EXPECT_FLOAT_EQ(r.Width(), in.Width());
    }
}

TEST(ShapeGeometry, ClampBoxGoesThroughClampRect)
{
    pointd tl(90, 95), br(110, 115);
    ClampBox(tl, br, sizef(100, 100));
    EXPECT_EQ(tl, pointd(79, 79));
    EXPECT_EQ(br, pointd(99, 99));
}

}  // namespace
