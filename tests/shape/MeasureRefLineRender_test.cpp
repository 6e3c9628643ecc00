// What the distance groups draw: the reference line and the guide lines across the whole view,
// each child's segment, caps instead of guide lines for the VLine, the children's labels.

#include <gtest/gtest.h>

#include "interface/IPainter.h"
#include "interface/IShapeProperty.h"
#include "shape/measure/Label.h"
#include "shape/measure/PLine.h"
#include "shape/measure/XLine.h"
#include "tests/shape/MeasureWorld.h"

namespace zel::shape::test {
namespace {

using measure::Assembly;
using plain = tools::graphic::pointd;

class GuiMeasureRefLine : public MeasureWorld {
protected:
    void SetUp() override
    {
        MeasureWorld::SetUp();
        mView.mPresenter.mViewSize = plain(400, 200);
        mPainter.Create(400.0f, 200.0f);
    }

    Assembly* Draw(Assembly* group, int own, std::initializer_list<plain> points)
    {
        mPlane->Add(group);
        int index = 0;
        for (const plain& p : points)
            group->Plot(index++, At(static_cast<float>(p.x), static_cast<float>(p.y)));
        EXPECT_EQ(group->Children().Size(), static_cast<int>(points.size()) - own);
        group->EndCreate();
        Manager().Update(mPlane.get(), true);
        mPainter.Begin(true);
        group->Render(&mPainter);
        mPainter.End();
        return group;
    }

    bool Painted(int x, int y)
    {
        tools::direct2d::wic::lock pixels(mPainter.Bitmap(), tools::direct2d::wic::lock::read);
        return pixels.Bits()[y * pixels.Stride() + x * 4 + 3] > 0;
    }

    IPainter mPainter;
};

TEST_F(GuiMeasureRefLine, TheLinesReachAcrossTheViewAndOnlyTheVLineHasNoGuides)
{
    struct Case {
        const char* what;
        IShape::eType type;
        bool guides;
    };
    const Case cases[] = {{"PLine", IShape::eMeasurePLine, true},
                          {"VLine", IShape::eMeasureVLine, false},
                          {"XLine", IShape::eMeasureXLine, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool axis = c.type == IShape::eMeasureXLine;
        const auto start = At(10, 100);
        Assembly* group = nullptr;
        if (c.type == IShape::eMeasurePLine)
            group = Draw(new measure::PLine(start), 2, {plain(10, 100), plain(60, 100), plain(50, 40)});
        else if (c.type == IShape::eMeasureVLine)
            group = Draw(new measure::VLine(start), 2, {plain(10, 100), plain(60, 100), plain(50, 40)});
        else
            group = Draw(new measure::XLine(start), 1, {plain(10, 100), plain(50, 40)});
        ASSERT_FALSE(axis && group->Points().Size() != 1);
        EXPECT_TRUE(Painted(390, 100));  // the reference line, far beyond its points
        EXPECT_TRUE(Painted(50, 70));    // the child's segment
        EXPECT_EQ(Painted(390, 40), c.guides);
        EXPECT_FALSE(Painted(390, 160));
        // The child's label was laid out and drawn beside its measured point.
        const measure::Label& label = group->Children()[0]->ResultLabel();
        EXPECT_FALSE(label.IsDirty());
        EXPECT_DOUBLE_EQ(label.Position().x, 50.0);
        mPlane->RemoveAll();
    }
}

TEST_F(GuiMeasureRefLine, AVLineDrawsItsCapsOnEveryChild)
{
    for (int style : {3, 0}) {
        auto* group = new measure::VLine(At(10, 100));
        auto* record = static_cast<ILineProperty*>(group->Property());
        record->mStartStyle = 0;
        record->mEndStyle = style;  // 3: a bar 5 pixels each side of the measured point
        group->Recalc();
        Draw(group, 2, {plain(10, 100), plain(200, 100), plain(50, 40), plain(150, 40)});
        EXPECT_EQ(Painted(146, 40), style != 0) << style;  // left of the label
        EXPECT_EQ(Painted(46, 40), style != 0) << style;
        EXPECT_FALSE(Painted(154, 70)) << style;  // beside the segment
        mPlane->RemoveAll();
    }
}

}  // namespace
}  // namespace zel::shape::test
