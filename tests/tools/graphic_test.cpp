/*
 * Pins down the plane geometry, the spline, the pixel buffer and the histogram by small cases
 * whose results can be worked out by hand. The geometry tests share one convention: angles are in
 * degrees, start at the positive x axis and grow towards positive y, and rotation, direction, arcs
 * and vectors must agree on it. Much of the rest fixes what degenerate input gives, such as
 * coincident points, collinear points or an empty buffer: a plain value or a false return instead
 * of NaN. Results that pass through roots or trigonometry are compared within a tolerance, simple
 * ones directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/graphic/angle.h"
#include "tools/graphic/arc.h"
#include "tools/graphic/circle.h"
#include "tools/graphic/dib.h"
#include "tools/graphic/histogram.h"
#include "tools/graphic/line.h"
#include "tools/graphic/pointd.h"
#include "tools/graphic/spline.h"
#include "tools/graphic/vector.h"

using namespace zel::tools::graphic;

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-9;

// Compares each coordinate on its own within kEps. A NaN coordinate fails too, since no comparison
// with NaN holds, and `what` tells which row of a table was at fault.
void ExpectPoint(const pointd& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, kEps) << what;
    EXPECT_NEAR(p.y, y, kEps) << what;
}
}  // namespace

TEST(GraphicPoint, RotationTurnsTowardsPositiveY)
{
    // The point starts 10 to the right of the pivot (5, 5), so x and y are its expected offsets
    // from the pivot after the turn. 450 degrees must act as 90, and -90 as 270.
    struct Case {
        double degrees;
        double x, y;
    } cases[] = {{90, 0, 10}, {180, -10, 0}, {270, 0, -10}, {-90, 0, -10}, {450, 0, 10},
                 {45, 10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}};
    for (const auto& c : cases) {
        pointd p(15, 5);
        p.Rotation(c.degrees, pointd(5, 5));
        ExpectPoint(p, 5 + c.x, 5 + c.y, "rotation");
    }
    // Quarter turns of integer points stay exact.
    pointd q(3, 4);
    // The offset from the pivot is (2, 3); a quarter turn makes it (-3, 2), and adding the pivot
    // (1, 1) gives (-2, 3).
    q.Rotation(90, pointd(1, 1));
    EXPECT_EQ(q, pointd(-2, 3));
}

TEST(GraphicPoint, RotationByAngleGetPointsAtTarget)
{
    const pointd pivot(2, 3);
    for (const pointd& target : {pointd(7, 9), pointd(-4, 1), pointd(2, -8), pointd(-1, 3)}) {
        // Starts at direction 0 with the target's distance from the pivot, so turning by the
        // measured angle must land on the target. This holds only while angle::Get and Rotation
        // use the same unit and sense of turning.
        pointd p(pivot.x + pivot.Distance(target), pivot.y);
        p.Rotation(angle::Get(pivot, target), pivot);
        ExpectPoint(p, target.x, target.y, "direction");
    }
}

TEST(GraphicPoint, SizeOffsetDistanceRect)
{
    const pointd a(1, 2), b(4, -2);
    EXPECT_EQ(a.Size(b), pointd(3, -4));
    EXPECT_DOUBLE_EQ(a.Distance(b), 5.0);
    pointd c = a;
    // Offset changes the point and returns it, so the calls add up in c: (1, 2), then (3, 5), then
    // (2, 6).
    c.Offset(2, 3).Offset(pointd(-1, 1));
    EXPECT_EQ(c, pointd(2, 6));
    // The corners are given in the wrong order on purpose: Rect sorts each axis, so left is 1 and
    // top is -2.
    const rectd r = pointd::Rect(b, a);
    EXPECT_EQ(r, rectd(1, -2, 4, 2));
}

TEST(GraphicAngle, DirectionsAndCoincidentPoints)
{
    const pointd o(0, 0);
    EXPECT_DOUBLE_EQ(angle::Get(o, pointd(5, 0)), 0.0);
    EXPECT_DOUBLE_EQ(angle::Get(o, pointd(0, 5)), 90.0);
    EXPECT_DOUBLE_EQ(angle::Get(o, pointd(-5, 0)), 180.0);
    // Directions run from 0 up to 360, so straight down the y axis is 270 and not the -90 that
    // atan2 would give.
    EXPECT_DOUBLE_EQ(angle::Get(o, pointd(0, -5)), 270.0);
    EXPECT_NEAR(angle::Get(o, pointd(1, -1)), 315.0, kEps);
    EXPECT_DOUBLE_EQ(angle::Get(pointd(3, 3), pointd(3, 3)), 0.0);
}

TEST(GraphicAngle, ThreePointAngles)
{
    const pointd v(0, 0);
    EXPECT_DOUBLE_EQ(angle::Get(pointd(10, 0), v, pointd(0, 10), false), 90.0);
    // The last argument asks for the larger of the two angles between the arms: 360 - 90 = 270.
    EXPECT_DOUBLE_EQ(angle::Get(pointd(10, 0), v, pointd(0, 10), true), 270.0);
    // The smaller angle across the 0/360 seam.
    EXPECT_NEAR(angle::Get(pointd(1, -1), v, pointd(1, 1), false), 90.0, kEps);
    EXPECT_DOUBLE_EQ(angle::Get(pointd(1, 0), v, pointd(-1, 0), false), 180.0);
    // A zero-length arm, or all points equal (parallel lines in the angle measurement): 0.
    EXPECT_DOUBLE_EQ(angle::Get(v, v, pointd(0, 10), false), 0.0);
    // Asking for the larger angle does not turn the degenerate 0 into 360.
    EXPECT_DOUBLE_EQ(angle::Get(v, v, v, true), 0.0);
}

TEST(GraphicLine, StatusNumbering)
{
    EXPECT_EQ(line::Status(pointd(1, 1), pointd(2, 3)), line::Oblique);
    EXPECT_EQ(line::Status(pointd(1, 1), pointd(1, 3)), line::Vertical);
    EXPECT_EQ(line::Status(pointd(1, 1), pointd(4, 1)), line::Horizontal);
    EXPECT_EQ(line::Status(pointd(1, 1), pointd(1, 1)), line::Point);
    // The numbers themselves are fixed here, not just the names, so reordering the enumerators
    // breaks this test.
    EXPECT_EQ(line::Oblique, 0);
    EXPECT_EQ(line::Vertical, 1);
    EXPECT_EQ(line::Horizontal, 2);
    EXPECT_EQ(line::Point, 3);
    EXPECT_EQ(line(pointd(0, 0), pointd(0, -2)).Status(), 1);
}

TEST(GraphicLine, DistancesAndCenter)
{
    const pointd a(1, 7), b(4, 3);
    EXPECT_DOUBLE_EQ(line::Distance(a, b), 5.0);
    EXPECT_DOUBLE_EQ(line::DistanceHorz(a, b), 3.0);
    EXPECT_DOUBLE_EQ(line::DistanceVert(a, b), 4.0);
    EXPECT_DOUBLE_EQ(line::DistanceHorz(b, a), 3.0);
    EXPECT_EQ(line::Center(a, b), pointd(2.5, 5));
    // Perpendicular distance to the infinite line, and to the point of a degenerate line.
    EXPECT_NEAR(line(pointd(0, 0), pointd(10, 0)).Distance(pointd(20, -3)), 3.0, kEps);
    EXPECT_NEAR(line(pointd(1, 1), pointd(1, 1)).Distance(pointd(4, 5)), 5.0, kEps);
}

TEST(GraphicLine, SlopeInterceptAndX)
{
    const line l(pointd(0, 1), pointd(2, 5));
    EXPECT_DOUBLE_EQ(l.Slope(), 2.0);
    EXPECT_DOUBLE_EQ(l.Intercept(), 1.0);
    // The line is y = 2x + 1, so y = 9 gives x = (9 - 1) / 2 = 4.
    EXPECT_DOUBLE_EQ(l.X(9), 4.0);
    EXPECT_DOUBLE_EQ(l.Y(3), 7.0);
    const line v(pointd(3, 0), pointd(3, 10));
    // A vertical line reports slope 0, the same as a horizontal one. Code that must tell them
    // apart needs Status, not Slope.
    EXPECT_DOUBLE_EQ(v.Slope(), 0.0);
    EXPECT_DOUBLE_EQ(v.X(123), 3.0);
    const line h(pointd(0, 4), pointd(9, 4));
    EXPECT_DOUBLE_EQ(h.Y(-50), 4.0);
    EXPECT_FALSE(std::isnan(h.X(1)));
}

TEST(GraphicLine, NearestPointOnLine)
{
    // Each foot is where the perpendicular from q meets the line through a and b. For (0, 2) and
    // direction (2, 2) the dot product 4 over the squared length 8 gives 0.5, hence (1, 1).
    struct Case {
        pointd q, a, b, foot;
    } cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, {5, 0}},
        {{-5, 5}, {0, 0}, {10, 0}, {-5, 0}},   // beyond the segment: still on the line
        {{0, 2}, {0, 0}, {2, 2}, {1, 1}},
        {{7, 9}, {3, 0}, {3, 1}, {3, 9}},
        {{7, 9}, {3, 3}, {3, 3}, {3, 3}},      // degenerate line: its point
    };
    for (const auto& c : cases)
        ExpectPoint(line::Intersection(c.q, line(c.a, c.b)), c.foot.x, c.foot.y, "foot");
}

TEST(GraphicLine, ParallelAndCrossing)
{
    const line a(pointd(0, 0), pointd(10, 10));
    const line b(pointd(0, 10), pointd(10, 0));
    pointd x;
    ASSERT_TRUE(line::Intersection(a, b, x));
    ExpectPoint(x, 5, 5, "crossing");
    EXPECT_FALSE(a.IsParallel(b));

    const line c(pointd(0, 1), pointd(20, 21));
    EXPECT_TRUE(a.IsParallel(c));
    // A marker value: when the lines are parallel, Intersection must return false and leave the
    // output point as it was.
    x = pointd(-1, -1);
    EXPECT_FALSE(line::Intersection(a, c, x));
    EXPECT_EQ(x, pointd(-1, -1));
    // A line without direction meets nothing in one point.
    EXPECT_TRUE(a.IsParallel(line(pointd(2, 2), pointd(2, 2))));
    // A vertical and a horizontal line.
    ASSERT_TRUE(line::Intersection(line(pointd(3, 0), pointd(3, 1)), line(pointd(0, 7), pointd(1, 7)), x));
    ExpectPoint(x, 3, 7, "axes");
}

TEST(GraphicCircle, FromTwoAndThreePoints)
{
    // With two points the first is the centre and the second lies on the circle; with three, all
    // lie on it.
    circle c(pointd(0, 0), pointd(10, 0));
    ASSERT_TRUE(c.IsValid());
    EXPECT_DOUBLE_EQ(c.Radius(), 10.0);
    EXPECT_EQ(c.Rect(), rectd(-10, -10, 10, 10));

    ASSERT_TRUE(c.Set(pointd(0, 10), pointd(10, 0), pointd(0, -10)));
    ExpectPoint(c.Center(), 0, 0, "centre");
    EXPECT_NEAR(c.Radius(), 10.0, kEps);
    // The right angle is at (1, 1), so the centre is the middle of the side from (5, 1) to (1, 4)
    // and the radius half its length, 5 / 2.
    ASSERT_TRUE(c.Set(pointd(1, 1), pointd(5, 1), pointd(1, 4)));
    ExpectPoint(c.Center(), 3, 2.5, "right triangle");
    EXPECT_NEAR(c.Radius(), 2.5, kEps);
}

TEST(GraphicCircle, DegenerateInputFails)
{
    circle c;
    EXPECT_FALSE(c.IsValid());
    EXPECT_FALSE(c.Set(pointd(0, 0), pointd(5, 5), pointd(10, 10)));   // collinear
    EXPECT_FALSE(c.IsValid());
    // A failed Set still changes the circle: it keeps a centre but has radius 0, so the return
    // value or IsValid must be checked before the circle is used.
    EXPECT_EQ(c.Center(), pointd(5, 5));
    EXPECT_DOUBLE_EQ(c.Radius(), 0.0);
    EXPECT_FALSE(c.Set(pointd(1, 1), pointd(1, 1), pointd(4, 4)));     // two coincide
    EXPECT_FALSE(c.Set(pointd(1, 1), pointd(1, 1), pointd(1, 1)));
    EXPECT_FALSE(c.Set(pointd(2, 2), pointd(2, 2)));                   // radius 0
    EXPECT_EQ(c.Rect(), rectd(2, 2, 2, 2));
}

TEST(GraphicCircle, BetweenPointCases)
{
    // pa lies on circle a and pb on circle b, along the line through the centres. Apart, they face
    // each other: 0 + 2 and 10 - 3. With b inside a, both lie on the side where the rims are
    // closest: 10 and 3 + 2. Concentric circles have no such line, so the positive x direction is
    // used.
    struct Case {
        const char* what;
        pointd ca;
        double ra;
        pointd cb;
        double rb;
        pointd pa, pb;
    } cases[] = {
        {"apart", {0, 0}, 2, {10, 0}, 3, {2, 0}, {7, 0}},
        {"touching", {0, 0}, 5, {10, 0}, 5, {5, 0}, {5, 0}},
        {"overlapping", {0, 0}, 6, {10, 0}, 6, {6, 0}, {4, 0}},
        {"b inside a", {0, 0}, 10, {3, 0}, 2, {10, 0}, {5, 0}},
        {"a inside b", {3, 0}, 2, {0, 0}, 10, {5, 0}, {10, 0}},
        {"concentric", {1, 1}, 4, {1, 1}, 1, {5, 1}, {2, 1}},
        {"concentric equal", {1, 1}, 4, {1, 1}, 4, {5, 1}, {5, 1}},
    };
    for (const auto& c : cases) {
        const circle a(c.ca, pointd(c.ca.x + c.ra, c.ca.y));
        const circle b(c.cb, pointd(c.cb.x + c.rb, c.cb.y));
        const auto [pa, pb] = circle::BetweenPoint(a, b);
        ExpectPoint(pa, c.pa.x, c.pa.y, c.what);
        ExpectPoint(pb, c.pb.x, c.pb.y, c.what);
    }
    // An invalid circle takes part as its centre; nothing is NaN.
    const auto [pa, pb] = circle::BetweenPoint(circle(), circle());
    EXPECT_EQ(pa, pointd(0, 0));
    EXPECT_EQ(pb, pointd(0, 0));
}

TEST(GraphicArc, ThreePointsQuarterAndThreeQuarters)
{
    // Start (10, 0), end (0, 10), through (7.07, 7.07): the quarter from 0 to 90 degrees.
    const double s = 10 / std::sqrt(2.0);
    arc q(pointd(10, 0), pointd(0, 10), pointd(s, s), arc::ThreePoints);
    ASSERT_TRUE(q.IsValid());
    ExpectPoint(q.Center(), 0, 0, "centre");
    EXPECT_NEAR(q.Radius(), 10, kEps);
    EXPECT_NEAR(q.Sweep(), 90, kEps);
    EXPECT_NEAR(q.Length(false), 5 * kPi, kEps);
    EXPECT_NEAR(q.Length(true), 5 * kPi + 10 * std::sqrt(2.0), kEps);
    // The area is that between arc and chord, r * r * (sweep - sin(sweep)) / 2 with the sweep in
    // radians; for 90 degrees the sine is 1. Length(true) likewise adds the chord, here 10 *
    // sqrt(2).
    EXPECT_NEAR(q.Area(), 100 * (kPi / 2 - 1) / 2, kEps);
    EXPECT_TRUE(q.IsContainAngle(45.0));
    // Only the direction from the centre counts: (3, 3) is far inside the circle but lies at 45
    // degrees.
    EXPECT_TRUE(q.IsContainAngle(pointd(3, 3)));
    EXPECT_FALSE(q.IsContainAngle(180.0));

    // The same ends through (-7.07, -7.07): the other three quarters, start and end swapped
    // so that the arc still runs through increasing angles.
    arc t(pointd(10, 0), pointd(0, 10), pointd(-s, -s), -1);
    ASSERT_TRUE(t.IsValid());
    EXPECT_NEAR(t.Sweep(), 270, kEps);
    ExpectPoint(t.Start(), 0, 10, "start");
    ExpectPoint(t.End(), 10, 0, "end");
    EXPECT_NEAR(t.Length(false), 15 * kPi, kEps);
    // The sine of 270 degrees is -1, so the same formula now adds 1 and the area exceeds half the
    // disc.
    EXPECT_NEAR(t.Area(), 100 * (1.5 * kPi + 1) / 2, kEps);
    EXPECT_TRUE(t.IsContainAngle(180.0));
    EXPECT_FALSE(t.IsContainAngle(45.0));

    // Rebuilt from its centre, start and end it is the same arc.
    arc r(t.Center(), t.Start(), t.End());
    EXPECT_NEAR(r.Sweep(), 270, kEps);
    EXPECT_NEAR(r.Length(true), t.Length(true), kEps);
}

TEST(GraphicArc, SmallAndLargeFromCentre)
{
    const pointd v(0, 0), a(15, 0), b(0, 15);
    // Running upwards from b at 90 degrees to a at 0 would sweep 270, yet false must still pick
    // the 90.
    arc small(v, b, a, false);   // bool mode: the smaller arc whichever the order
    EXPECT_NEAR(small.Sweep(), 90, kEps);
    arc large(v, a, b, true);
    EXPECT_NEAR(large.Sweep(), 270, kEps);
    EXPECT_TRUE(large.IsContainAngle(200.0));
    // The end is moved onto the circle of the start.
    arc e(v, pointd(10, 0), pointd(0, 30), arc::Forward);
    ExpectPoint(e.End(), 0, 10, "end on circle");
    // Both arms in one direction: no small arc, the whole circle as the large one.
    arc z(v, a, pointd(30, 0), arc::Large);
    EXPECT_NEAR(z.Sweep(), 360, kEps);
    EXPECT_NEAR(z.Area(), kPi * 225, 1e-6);
    EXPECT_NEAR(z.Length(true), 30 * kPi, 1e-9);
}

TEST(GraphicArc, DegenerateArcsMeasureZero)
{
    const arc cases[] = {
        arc(pointd(0, 0), pointd(10, 10), pointd(5, 5), arc::ThreePoints),   // collinear
        arc(pointd(1, 1), pointd(1, 1), pointd(5, 5), arc::ThreePoints),     // start = end
        arc(pointd(2, 2), pointd(2, 2), pointd(9, 9)),                       // radius 0
        arc(),
    };
    for (const arc& a : cases) {
        // Invalid arcs measure exactly 0 and contain no angle, not even 0, so a measurement built
        // on them shows zero instead of NaN.
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(a.Length(false), 0.0);
        EXPECT_EQ(a.Length(true), 0.0);
        EXPECT_EQ(a.Area(), 0.0);
        EXPECT_FALSE(a.IsContainAngle(0.0));
    }
}

TEST(GraphicVector, Basics)
{
    const vector v(pointd(1, 1), pointd(4, 5));
    EXPECT_DOUBLE_EQ(v.Length(), 5.0);
    EXPECT_DOUBLE_EQ(v.Dot(vector(1, 0)), 3.0);
    // Positive when the second vector is turned from the first towards positive y, the same sense
    // as Rotation.
    EXPECT_DOUBLE_EQ(vector(1, 0).Cross(vector(0, 1)), 1.0);
    // The zero vector has no direction; Unit returns it unchanged instead of dividing by its
    // length 0.
    EXPECT_EQ(vector().Unit(), vector());
    EXPECT_NEAR(v.Unit().Length(), 1.0, kEps);
    EXPECT_DOUBLE_EQ(vector(0, 2).Angle(), 90.0);
}

TEST(GraphicSpline, PassesThroughPointsAndClampsEnds)
{
    const std::vector<pointd> pts = {{255, 255}, {0, 0}, {128, 64}};   // unsorted on purpose
    spline s(pts);
    ASSERT_FALSE(s.IsEmpty());
    EXPECT_NEAR(s.Value(0), 0, kEps);
    EXPECT_NEAR(s.Value(128), 64, kEps);
    EXPECT_NEAR(s.Value(255), 255, kEps);
    EXPECT_NEAR(s.Value(-10), 0, kEps);
    EXPECT_NEAR(s.Value(300), 255, kEps);
    // Between the knots the curve stays between its neighbouring values on this rising curve.
    EXPECT_GT(s.Value(64), 0.0);
    EXPECT_LT(s.Value(64), 64.0);
    for (int x = 0; x <= 255; ++x)
        EXPECT_FALSE(std::isnan(s.Value(x)));

    // Two points: the straight line; one: a constant; none: 0.
    const std::vector<pointd> two = {{0, 0}, {255, 255}};
    EXPECT_NEAR(spline(two).Value(100), 100, kEps);
    const std::vector<pointd> one = {{40, 7}};
    EXPECT_NEAR(spline(one).Value(200), 7, kEps);
    spline none;
    EXPECT_FALSE(none.Set({}));
    EXPECT_EQ(none.Value(3), 0.0);
    // Equal x: the last one given counts.
    const std::vector<pointd> dup = {{0, 0}, {100, 10}, {100, 90}, {255, 255}};
    EXPECT_NEAR(spline(dup).Value(100), 90, kEps);
}

TEST(GraphicDib, ViewAllocAndRows)
{
    uint8_t buffer[2 * 12] = {};
    // A row takes 2 * 4 = 8 bytes, and the stride of 12 leaves 4 unused. Row steps by the stride,
    // within the caller's own buffer, and gives null outside 0 to 1.
    dib view(buffer, 2, 2, 12);
    ASSERT_FALSE(view.IsEmpty());
    EXPECT_EQ(view.Row(1), buffer + 12);
    EXPECT_EQ(view.Row(2), nullptr);
    EXPECT_EQ(view.Row(-1), nullptr);
    EXPECT_TRUE(dib(buffer, 4, 2, 12).IsEmpty());   // stride shorter than a row
    EXPECT_TRUE(dib(nullptr, 1, 1, 4).IsEmpty());

    dib owned;
    ASSERT_TRUE(owned.Alloc(3, 2));
    // Three pixels need 12 bytes, and the stride is rounded up to 16; the two rows make the 32
    // zeroed bytes checked below.
    EXPECT_EQ(owned.Stride(), 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(owned.Bits()) % 16, 0u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(owned.Bits()[i], 0);
    dib copy = owned;   // shares the buffer
    owned.Release();
    EXPECT_FALSE(copy.IsEmpty());
    // Writing through the copy after the first owner let go shows that the pixels live as long as
    // a dib still shares them.
    copy.Row(1)[0] = 7;
    EXPECT_FALSE(owned.Alloc(0, 5));
    EXPECT_FALSE(owned.Alloc(4, 4, 8));
    EXPECT_FALSE(owned.Alloc(1 << 16, 1 << 15));   // 8 GiB
    EXPECT_TRUE(owned.IsEmpty());
}

TEST(GraphicHistogram, CountsPerChannel)
{
    dib d;
    ASSERT_TRUE(d.Alloc(3, 1));
    // The white pixel has alpha 0 and must still be counted, so alpha plays no part in the
    // histogram.
    const uint8_t px[3][4] = {{10, 20, 30, 255}, {10, 200, 255, 255}, {255, 255, 255, 0}};   // B G R A
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            d.Bits()[i * 4 + k] = px[i][k];
    histogram h;
    EXPECT_TRUE(h.IsEmpty());
    ASSERT_TRUE(h.Set(d));
    EXPECT_FALSE(h.IsEmpty());
    EXPECT_EQ(h.Count(histogram::Blue, 10), 2u);
    EXPECT_EQ(h.Count(histogram::Red, 30), 1u);
    EXPECT_EQ(h.Count(histogram::Green, 255), 1u);
    EXPECT_EQ(h.Count(histogram::Luminance, 255), 1u);
    EXPECT_EQ(h.Count(histogram::Luminance, histogram::Luma(30, 20, 10)), 1u);
    // The sum is 21.84436, so rounding instead of cutting off would give 22. Luma takes red,
    // green, blue, the reverse of the byte order in the pixels.
    EXPECT_EQ(histogram::Luma(30, 20, 10), 21);   // trunc(8.96736 + 11.73222 + 1.14478)
    EXPECT_EQ(h.Maximum(histogram::Blue), 2u);
    EXPECT_EQ(h.Maximum(), 2u);
    // A channel or value out of range counts as 0 and must not read past the tables.
    EXPECT_EQ(h.Count(4, 0), 0u);
    EXPECT_EQ(h.Count(0, 256), 0u);
    EXPECT_EQ(h.Count(0, -1), 0u);
    // A failed Set also drops the earlier counts, so no stale histogram remains.
    EXPECT_FALSE(h.Set(dib()));
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(h.Maximum(), 0u);
}
