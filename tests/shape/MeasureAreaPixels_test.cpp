// The area of a drawn polygon counted on the picture's own pixels: the pixels whose centre lies
// inside the outline, the same at every zoom at which it is drawn or recalculated.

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
    double pixels;               // centres inside, by the even-odd rule
};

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
    Calibrate(mCalibration, 0.5);
    measure::Area* area = Make(c.area.outline, c.zoom);
    EXPECT_DOUBLE_EQ(area->Results()[1]->Pixel(), c.area.pixels);
    EXPECT_DOUBLE_EQ(area->Results()[1]->RawValue(), c.area.pixels * 0.25);

    // Recalculated at other zooms, from the points as a zoom change leaves them.
    for (double zoom : {0.1, 0.25, 1.0, 4.0}) {
        for (int i = 0; i < area->Points().Size(); ++i)
            area->Points()[i].Scale(zoom, &mCalibration, plain());
        area->_Calculate(zoom, &mCalibration);
        EXPECT_DOUBLE_EQ(area->Results()[1]->Pixel(), c.area.pixels) << "recalculated at " << zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MeasureAreaPixels, ::testing::ValuesIn(Table()), [](const auto& info) {
    std::string zoom = std::to_string(static_cast<int>(info.param.zoom * 100));
    return std::string(info.param.area.name) + "_Zoom" + zoom;
});

// Independent of the shape: a quadrilateral at no special position, against every centre of
// the box tested on its own by the even-odd crossing rule.
TEST(MeasureAreaPixelCount, MatchesACentreByCentreTest)
{
    const std::vector<plain> outline = {{3.2, 1.7}, {27.9, 6.35}, {22.4, 30.1}, {12.45, 14.8}, {1.3, 21.6}};
    tools::container::array<plain> points;
    for (const plain& p : outline)
        points.Add(p);
    int expected = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool inside = false;
            for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                const plain& a = outline[i];
                const plain& b = outline[j];
                if ((a.y > cy) != (b.y > cy) && cx < a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
            expected += inside;
        }
    EXPECT_GT(expected, 300);
    EXPECT_EQ(measure::Polyline::_CountFilledPixels(points), expected);
}

// Longer than 1000 picture pixels: counted on a copy scaled to 1000, the count scaled back by
// the same factor, so a box on whole pixels of the copy keeps its exact area.
TEST_F(MeasureAreaWorld, ALargeOutlineIsCountedScaledDownAndScaledBackExactly)
{
    Calibrate(mCalibration, 1.0);
    measure::Area* box = Make({{0, 0}, {2000, 0}, {2000, 100}, {0, 100}}, 0.5);
    EXPECT_DOUBLE_EQ(box->Results()[1]->Pixel(), 200000.0);
    EXPECT_DOUBLE_EQ(box->Points()[2].x, 1000.0);  // the shape's own points stay
    measure::Area* big = Make({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}, 0.25);
    EXPECT_DOUBLE_EQ(big->Results()[1]->Pixel(), 16000000.0);
}

}  // namespace
}  // namespace zel::shape::test
