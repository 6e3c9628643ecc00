// The automatic count's own rules, without a count running: a particle's results, the removal of particles by size with the limits it leaves, the rectangles that end
// creation with nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "shape/measure/ACount.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::ACount;

class MeasureAutoCount : public MeasureAutoWorld {
protected:
    // A count whose two corners were plotted at a and b, not counted.
    ACount* Rectangle(float ax, float ay, float bx, float by, IShape::eType type = IShape::eMeasureACount)
    {
        return PlottedCount(ax, ay, bx, by, type);
    }
    // A particle of the count with the given area and contour (view pixels at the view's zoom).
    ACount::Child* Particle(ACount* count, int area, std::initializer_list<std::pair<double, double>> contour = {})
    {
        auto* child = static_cast<ACount::Child*>(count->_CreateChild());
        count->Children().Add(child);
        child->Parent(mPlane.get());
        child->Area() = area;
        for (const auto& p : contour)
            child->Points().Add(measure::pointd(p.first, p.second, mView.mPresenter.mZoom, 0, 0));
        return child;
    }

    // A count over the picture's top-left quarter holding particles of 10, 20 and 30 pixels;
    // the middle one.
    ACount::Child* TenTwentyThirty(ACount*& count)
    {
        Show(Picture(200, 100, kBlack));
        count = Rectangle(0, 0, 100, 50);
        Particle(count, 10);
        ACount::Child* twenty = Particle(count, 20);
        Particle(count, 30);
        return twenty;
    }
};

TEST_F(MeasureAutoCount, AParticleOf314PixelsHasTheRadiusOfItsCircle)
{
    Show(Picture(200, 100, kBlack));
    ACount* count = Rectangle(0, 0, 100, 50);
    ACount::Child* child = Particle(count, 314);
    child->_Calculate(1.0, &mCalibration);
    EXPECT_DOUBLE_EQ(314.0, child->Result(measure::MeasureItem::eArea)->RawValue());
    EXPECT_NEAR(9.997, child->Result(measure::MeasureItem::eRadius)->RawValue(), 1e-3);
    EXPECT_NEAR(19.994, child->Result(measure::MeasureItem::eDiameter)->RawValue(), 1e-3);
    // 314 of the rectangle's 100 x 50 pixels.
    EXPECT_NEAR(6.28, child->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 1e-9);
}

// The contour is open: the side from the last point back to the first is not counted.
TEST_F(MeasureAutoCount, APerimeterLeavesTheClosingSideOut)
{
    mView.mPresenter.mZoom = 2.0;
    Show(Picture(200, 100, kBlack));
    ACount* count = Rectangle(0, 0, 200, 100);
    ACount::Child* child = Particle(count, 500, {{0, 0}, {20, 0}, {0, 20}});
    child->_Calculate(2.0, &mCalibration);
    EXPECT_NEAR(10.0 + std::sqrt(200.0), child->Result(measure::MeasureItem::ePerimeter)->Pixel(), 1e-9);
    EXPECT_NEAR(10.0, child->Result(measure::MeasureItem::eAreaRatio)->RawValue(), 1e-9) << "500 of 100 x 50 image pixels";
    child->_Calculate(0.0, &mCalibration);
    EXPECT_EQ(0.0, child->Result(measure::MeasureItem::ePerimeter)->Pixel());
    EXPECT_DOUBLE_EQ(500.0, child->Result(measure::MeasureItem::eArea)->Pixel());
}

TEST_F(MeasureAutoCount, RemovingUpToASizeRaisesTheMinimum)
{
    ACount* count = nullptr;
    ACount::Child* twenty = TenTwentyThirty(count);
    count->RemoveChildrenByArea(twenty, false);
    ASSERT_EQ(1, count->Children().Size());
    EXPECT_EQ(30, static_cast<ACount::Child*>(count->Children()[0])->Area());
    EXPECT_EQ(30, count->TotalArea());
    // The limits are inclusive: the minimum lies one pixel above the removed size.
    EXPECT_EQ(21, count->AreaMin());
    EXPECT_EQ(21, mSetting.AutoCountAreaMin());
    EXPECT_EQ(1.0, count->Result(measure::MeasureItem::eCount)->RawValue());
    // The particle left is numbered again and listed.
    auto* left = static_cast<ACount::Child*>(count->Children()[0]);
    EXPECT_EQ(1, left->Number());
    const auto shown = Manager().MeasureList();
    int rows = 0;
    for (int i = 0; i < shown.Size(); ++i)
        if (left->Results().Find(static_cast<measure::MeasureItem*>(shown[i])) >= 0)
            ++rows;
    EXPECT_EQ(ACount::Child::kResults, rows);

    ACount::Child* large = Particle(count, 1500);
    count->RemoveChildrenByArea(large, false);
    EXPECT_EQ(1501, count->AreaMin()) << "a large size leaves out every one up to it as well";
    EXPECT_EQ(0, count->Children().Size());
}

TEST_F(MeasureAutoCount, RemovingFromASizeOnKeepsTheSmallerOnes)
{
    ACount* count = nullptr;
    ACount::Child* twenty = TenTwentyThirty(count);
    count->RemoveChildrenByArea(twenty, true);
    ASSERT_EQ(1, count->Children().Size());
    EXPECT_EQ(10, count->TotalArea());
    EXPECT_EQ(19, count->UsedLimits().usedMax);
    // The minimum stays below the maximum, in the count and in the setting alike.
    EXPECT_EQ(count->UsedLimits().usedMin, count->AreaMin());
    EXPECT_LT(count->UsedLimits().usedMin, count->UsedLimits().usedMax);
}

// A particle's results live inside it: one deleted on its own takes its rows and list entries
// with it, and those left are numbered from 1 again.
TEST_F(MeasureAutoCount, AParticleDeletedOnItsOwnLeavesNoRowBehind)
{
    ACount* count = nullptr;
    ACount::Child* twenty = TenTwentyThirty(count);
    Manager().Update(mPlane.get(), true);
    ASSERT_EQ(3 + 3 * ACount::Child::kResults, Manager().Adapters().Size());
    std::vector<const measure::MeasureItem*> gone;
    for (auto type : {measure::MeasureItem::eArea, measure::MeasureItem::ePerimeter, measure::MeasureItem::eRadius,
                      measure::MeasureItem::eDiameter, measure::MeasureItem::eAreaRatio})
        gone.push_back(twenty->Result(type));
    twenty->Destroy();
    ASSERT_EQ(2, count->Children().Size());
    EXPECT_EQ(3 + 2 * ACount::Child::kResults, Manager().Adapters().Size());
    const auto shown = Manager().MeasureList();
    for (int i = 0; i < Manager().Adapters().Size(); ++i)
        EXPECT_EQ(gone.end(), std::find(gone.begin(), gone.end(), Manager().Adapters()[i]->mItem)) << "adapter " << i;
    for (int i = 0; i < shown.Size(); ++i)
        EXPECT_EQ(gone.end(), std::find(gone.begin(), gone.end(), shown[i])) << "row " << i;
    Manager().Update(mPlane.get(), true);
    for (int i = 0; i < count->Children().Size(); ++i)
        EXPECT_EQ(i + 1, count->Children()[i]->Number());
}

// A particle's adapters live in the particle while it is listed once; listed again, it gets
// adapters of the heap beside them. Each listing shows its five rows, and every one goes with
// the particle (the address checker sees a row left behind or freed twice).
TEST_F(MeasureAutoCount, AParticleListedAgainHasRowsOfEachListing)
{
    ACount* count = nullptr;
    ACount::Child* twenty = TenTwentyThirty(count);
    const int listed = Manager().Adapters().Size();
    // The child's rows, each adapter counted once.
    const auto rowsOf = [&](const ACount::Child* child) {
        std::set<const measure::Adapter*> rows;
        for (int i = 0; i < Manager().Adapters().Size(); ++i)
            if (Manager().Adapters()[i]->mShape == child)
                rows.insert(Manager().Adapters()[i]);
        return static_cast<int>(rows.size());
    };
    ASSERT_EQ(ACount::Child::kResults, rowsOf(twenty));
    twenty->Parent(mPlane.get());
    EXPECT_EQ(2 * ACount::Child::kResults, rowsOf(twenty));
    Manager().RemoveShape(twenty);
    EXPECT_EQ(0, rowsOf(twenty));
    // Its own room is free again: listed once more, it takes it.
    twenty->Parent(mPlane.get());
    twenty->Parent(mPlane.get());
    EXPECT_EQ(2 * ACount::Child::kResults, rowsOf(twenty));
    // Each listing shows each of its results once, under the count.
    for (auto type : {measure::MeasureItem::eArea, measure::MeasureItem::ePerimeter, measure::MeasureItem::eRadius,
                      measure::MeasureItem::eDiameter, measure::MeasureItem::eAreaRatio}) {
        int shown = 0;
        for (int i = 0; i < Manager().Adapters().Size(); ++i)
            if (const measure::Adapter* adapter = Manager().Adapters()[i]; adapter->mItem == twenty->Result(type)) {
                EXPECT_EQ(count, adapter->mParent) << "adapter " << i;
                ++shown;
            }
        EXPECT_EQ(2, shown) << "result " << type;
    }
    twenty->Destroy();
    EXPECT_EQ(listed - ACount::Child::kResults, Manager().Adapters().Size());
}

struct EndCase {
    const char* name;
    float bx, by;
    bool kept;
};

TEST_F(MeasureAutoCount, ARectangleWithOneShortSideEndsWithNothing)
{
    Show(Picture(200, 100, kBlack));
    const EndCase cases[] = {
        {"4 x 40", 14, 50, false},
        {"40 x 4", 50, 14, false},
        {"40 x 40", 50, 50, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ACount* count = Rectangle(10, 10, c.bx, c.by, IShape::eMeasureACountPickup);
        EXPECT_EQ(c.kept, count->EndCreate() != nullptr);
        EXPECT_FALSE(count->IsCounting()) << "a rectangle waits for its end of drag (or colour)";
        count->Destroy();
    }
}

// Clamped on all four sides: a rectangle beside the picture leaves an empty crop, which counts
// nothing and starts no worker.
TEST_F(MeasureAutoCount, ARectangleOutsideThePictureCountsNothing)
{
    Show(Picture(200, 100, kBlack));
    ACount* count = Rectangle(300, 150, 400, 220);
    ASSERT_EQ(count, count->EndCreate());
    ability::Parameter p;
    p.mCalibration = &mCalibration;
    p.mScale = 1.0;
    count->EndMove(p);
    EXPECT_FALSE(count->IsCounting());
    EXPECT_EQ(0, count->Children().Size());
    EXPECT_EQ(0.0, count->Result(measure::MeasureItem::eCount)->RawValue());
}

TEST_F(MeasureAutoCount, AClickBesideAnotherCountOfItsTypeEndsWithNothing)
{
    Show(Picture(200, 100, kBlack));
    Rectangle(10, 10, 50, 50);
    ACount* click = Rectangle(60, 60, 60, 60);
    EXPECT_EQ(nullptr, click->EndCreate());
    EXPECT_FALSE(click->IsCounting());
}

}  // namespace
}  // namespace zel::shape::test
