// The area of a drawn polygon counted on the picture's own pixels: the pixels whose centre lies
// inside the outline, the same at every zoom at which it is drawn or recalculated.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shape/measure/Area.h"
#include "tests/shape/MeasureShapeWorld.h"

namespace zel::shape::test {
namespace {

using plain = tools::graphic::pointd;

struct AreaCase {
    const char* name;
    std::vector<plain> outline;  // picture pixels
    double pixels;               // centres inside, by the even-odd rule; -1: every centre tested
};

// The centres of the outline's box that lie inside, each tested on its own by the even-odd
// crossing rule: a centre on a left or top edge is inside, one on a right or bottom edge is not.
int CentresInside(const std::vector<plain>& outline)
{
    double left = outline[0].x, top = outline[0].y, right = left, bottom = top;
    for (const plain& p : outline) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    int inside = 0;
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y)
        for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right)); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool in = false;
            for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const plain& a = outline[i];
                const plain& b = outline[j];
                if ((a.y > cy) != (b.y > cy) && cx < a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y))
                    in = !in;
            }
            inside += in;
        }
    return inside;
}

const AreaCase kAreas[] = {
    {"Square40", {{10, 10}, {50, 10}, {50, 50}, {10, 50}}, 1600},
    {"Square10", {{3, 4}, {13, 4}, {13, 14}, {3, 14}}, 100},
    {"Square100", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10000},
    // Row j holds 19 - 2j centres: 19 + 17 + ... + 1, the triangle's own area.
    {"Triangle", {{0, 0}, {20, 0}, {0, 10}}, 100},
    {"Concave", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 300},
    // Two triangles of 50 meeting at (10, 5).
    {"BowTie", {{0, 0}, {20, 10}, {20, 0}, {0, 10}}, 100},
    // Centres x 2.5 .. 12.5 and y 4.5 .. 7.5.
    {"SubPixelCorners", {{2.3, 3.7}, {12.6, 3.7}, {12.6, 8.2}, {2.3, 8.2}}, 44},
    {"OnePixel", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, 1},
    {"TwoPixels", {{5, 5}, {7, 5}, {7, 6}, {5, 6}}, 2},
    // Corners on pixel centres: the 160 centres on its edges are counted the same at every
    // zoom (those on the upper left and upper right edges), 3200 in all.
    {"OnEdgeDiamond", {{60.5, 20.5}, {100.5, 60.5}, {60.5, 100.5}, {20.5, 60.5}}, 3200},
    // Larger than 1000 pixels across: counted pixel by pixel all the same.
    {"Box999", {{3, 5}, {1002, 5}, {1002, 1004}, {3, 1004}}, 999.0 * 999},
    {"Box1001", {{3, 5}, {1004, 5}, {1004, 1006}, {3, 1006}}, 1001.0 * 1001},
    {"Box1999x777", {{2, 1}, {2001, 1}, {2001, 778}, {2, 778}}, 1999.0 * 777},
    {"Box7000", {{0, 0}, {7000, 0}, {7000, 7000}, {0, 7000}}, 7000.0 * 7000},
    {"SubPixelQuad1500", {{10.3, 20.7}, {1510.6, 35.25}, {1495.15, 1203.9}, {25.45, 1180.15}}, -1},
};

struct ZoomedArea {
    AreaCase area;
    double zoom;
};

std::vector<ZoomedArea> Table()
{
    std::vector<ZoomedArea> table;
    for (const AreaCase& c : kAreas)
        for (double zoom : {0.1, 0.25, 1.0, 4.0})
            table.push_back({c, zoom});
    return table;
}

class MeasureAreaWorld : public MeasureShapeWorld {
protected:
    // An area whose points are the outline in view pixels at zoom, measured there.
    measure::Area* Make(const std::vector<plain>& outline, double zoom)
    {
        mView.mPresenter.mZoom = zoom;
        auto* area = new measure::Area(At(static_cast<float>(outline[0].x * zoom), static_cast<float>(outline[0].y * zoom)));
        mPlane->Add(area);
        auto& points = area->Points();
        points.Size(0);
        for (const plain& p : outline)
            points.Add(measure::pointd(p.x * zoom, p.y * zoom, zoom, 0.0, 0.0));
        area->_Calculate(zoom, &mCalibration);
        return area;
    }
};

class MeasureAreaPixels : public MeasureAreaWorld, public ::testing::WithParamInterface<ZoomedArea> {};

TEST_P(MeasureAreaPixels, CountsTheCentresInsideAtEveryZoom)
{
    const ZoomedArea& c = GetParam();
    const double pixels = c.area.pixels >= 0 ? c.area.pixels : CentresInside(c.area.outline);
    Calibrate(mCalibration, 0.5);
    measure::Area* area = Make(c.area.outline, c.zoom);
    EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), pixels);
    EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->RawValue(), pixels * 0.25);

    // Recalculated at other zooms, from the points as a zoom change leaves them.
    for (double zoom : {0.1, 0.25, 1.0, 4.0}) {
        for (int i = 0; i < area->Points().Size(); ++i)
            area->Points()[i].Scale(zoom, &mCalibration, plain());
        area->_Calculate(zoom, &mCalibration);
        EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), pixels) << "recalculated at " << zoom;
    }
}

// Drawn at 200 % (every corner a whole view pixel), then seen at each zoom and recalculated
// there: by a zoom change, by a property change (Recalc), and by a grip dragged away and back.
TEST_F(MeasureAreaWorld, TheOnEdgeDiamondKeepsItsCountThroughEveryRecalculation)
{
    const std::vector<plain> diamond = {{60.5, 20.5}, {100.5, 60.5}, {60.5, 100.5}, {20.5, 60.5}};
    ASSERT_EQ(CentresInside(diamond), 3200);
    Calibrate(mCalibration, 0.5);
    measure::Area* area = Make(diamond, 2.0);
    EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), 3200.0);
    EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->RawValue(), 800.0);
    base::Tracker* tracker = area->_MakeTracker();
    tracker->Select(1);
    for (double zoom : {0.1, 0.25, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        mView.mPresenter.mZoom = zoom;
        area->ChangeScale(ability::Parameter{&mCalibration, zoom, plain()});
        area->_Calculate(zoom, &mCalibration);
        EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), 3200.0) << "seen at the zoom";
        area->Recalc();
        EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), 3200.0) << "after a property change";
        // Grip 1 dragged 10 view pixels right and back again at this zoom.
        ability::IDrag::Param drag;
        drag.mScale = zoom;
        drag.mCalibration = &mCalibration;
        drag.mDrag = tools::direct2d::sizef(10.0f, 0.0f);
        area->Transform(drag);
        drag.mDrag = tools::direct2d::sizef(-10.0f, 0.0f);
        area->Transform(drag);
        EXPECT_DOUBLE_EQ(area->Result(measure::MeasureItem::eArea)->Pixel(), 3200.0) << "after a grip drag";
    }
    delete tracker;
}

INSTANTIATE_TEST_SUITE_P(Table, MeasureAreaPixels, ::testing::ValuesIn(Table()), [](const auto& info) {
    std::string zoom = std::to_string(static_cast<int>(info.param.zoom * 100));
    return std::string(info.param.area.name) + "_Zoom" + zoom;
});

// Independent of the shape: outlines at no special position, one of several parts and one with
// many corners, against every centre of the box tested on its own.
TEST(MeasureAreaPixelCount, MatchesACentreByCentreTest)
{
    std::vector<plain> star;
    for (int i = 0; i < 400; ++i) {
        const double angle = i * 2.0 * 3.141592653589793 / 400, r = i % 2 ? 90.3 : 151.7;
        star.emplace_back(160.2 + r * std::cos(angle), 170.9 + r * std::sin(angle));
    }
    const std::vector<std::vector<plain>> outlines = {
        {{3.2, 1.7}, {27.9, 6.35}, {22.4, 30.1}, {12.45, 14.8}, {1.3, 21.6}},
        // Two boxes joined by a seam of no width: rows between them hold no crossing.
        {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 40}, {15, 40}, {15, 50}, {5, 50}, {5, 10}, {0, 10}},
        star,
    };
    for (const auto& outline : outlines) {
        tools::container::array<plain> points;
        for (const plain& p : outline)
            points.Add(p);
        const int expected = CentresInside(outline);
        EXPECT_GT(expected, 150);
        EXPECT_EQ(measure::Polyline::_CountFilledPixels(points), expected) << outline.size() << " corners";
    }
}

// Longer than 1000 picture pixels: counted on the picture's own pixels, the shape's own points
// left where they are.
TEST_F(MeasureAreaWorld, ALargeOutlineIsCountedOnThePicturesOwnPixels)
{
    Calibrate(mCalibration, 1.0);
    measure::Area* box = Make({{0, 0}, {2000, 0}, {2000, 100}, {0, 100}}, 0.5);
    EXPECT_DOUBLE_EQ(box->Result(measure::MeasureItem::eArea)->Pixel(), 200000.0);
    EXPECT_DOUBLE_EQ(box->Points()[2].x, 1000.0);  // the shape's own points stay
    measure::Area* big = Make({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}, 0.25);
    EXPECT_DOUBLE_EQ(big->Result(measure::MeasureItem::eArea)->Pixel(), 16000000.0);
}

}  // namespace
}  // namespace zel::shape::test
