// A particle's label stands for its particle: a click on it, or within the line tolerance of
// its frame, selects the particle as a click on its outline does.

#include <gtest/gtest.h>

#include "shape/measure/ACount.h"
#include "tests/shape/MeasureAutoWorld.h"

namespace zel::shape::test {
namespace {

using measure::ACount;
using plain = tools::graphic::pointd;

class GuiMeasureAutoCountLabel : public MeasureAutoWorld {
protected:
    // A count over (0, 0)-(150, 90) on the plane with one particle of 100 pixels, the square
    // of 10 x 10 pixels at (10, 10), not yet calculated.
    ACount::Child* OneParticle(ACount*& count)
    {
        count = PlottedCount(0, 0, 150, 90);
        auto* child = static_cast<ACount::Child*>(count->_CreateChild());
        count->Children().Add(child);
        child->Parent(mPlane.get());
        child->Area() = 100;
        for (plain p : {plain(10, 10), plain(19, 10), plain(19, 19), plain(10, 19)})
            child->Points().Add(measure::pointd(p.x, p.y, 1.0, 0, 0));
        return child;
    }
};

TEST_F(GuiMeasureAutoCountLabel, AClickOnAParticlesLabelSelectsTheParticle)
{
    Show(Picture(200, 100, kBlack));
    mSetting.LabelDisp() = 1;
    mSetting.LabelAll() = true;
    ACount* count = nullptr;
    ACount::Child* child = OneParticle(count);
    child->ResultLabel().SetAnchor(plain(60, 40), 1.0, plain());
    child->_Calculate(1.0, &mCalibration);
    Manager().Update(mPlane.get(), true);
    measure::Label& label = child->ResultLabel();
    label.Layout();
    ASSERT_TRUE(label.IsShown());
    ASSERT_GE(label.Outline().Size(), 4);

    double left = label.Outline()[0].x, right = left, top = label.Outline()[0].y, bottom = top;
    for (int i = 0; i < label.Outline().Size(); ++i) {
        left = std::min(left, label.Outline()[i].x), right = std::max(right, label.Outline()[i].x);
        top = std::min(top, label.Outline()[i].y), bottom = std::max(bottom, label.Outline()[i].y);
    }
    const double middle = (top + bottom) / 2;
    EXPECT_EQ(count->HitTest(plain(15, 10.5)), child) << "on the outline";
    EXPECT_EQ(count->HitTest(plain((left + right) / 2, middle)), child) << "inside the label";
    // The line tolerance is half the line width and 2 pixels.
    EXPECT_EQ(count->HitTest(plain(right + 1.5, middle)), child) << "just beside the label";
    EXPECT_EQ(count->HitTest(plain(left - 1.5, middle)), child) << "just beside the label";
    EXPECT_EQ(count->HitTest(plain(right + 12, middle)), nullptr) << "well beside the label";

    // Without particle labels shown, the label is not there to click.
    mSetting.LabelAll() = false;
    EXPECT_EQ(count->HitTest(plain((left + right) / 2, middle)), nullptr);
}

// A count labels hundreds of particles side by side: each label is one line, the particle's
// number, in each label format but "results only", which asks for the results.
TEST_F(GuiMeasureAutoCountLabel, AParticlesLabelIsItsNumberAlone)
{
    Show(Picture(200, 100, kBlack));
    mSetting.LabelAll() = true;
    ACount* count = nullptr;
    ACount::Child* child = OneParticle(count);
    child->_Calculate(1.0, &mCalibration);
    struct Case {
        int format;
        bool numberOnly;
    };
    for (const Case c : {Case{1, true}, {2, true}, {3, false}}) {
        SCOPED_TRACE(c.format);
        mSetting.LabelDisp() = c.format;
        Manager().Update(mPlane.get(), true);
        const measure::Label& label = child->ResultLabel();
        if (c.numberOnly) {
            EXPECT_TRUE(label.Items().IsEmpty());
            EXPECT_TRUE(label.Title().IsEmpty());
            EXPECT_EQ(label.Text().ToStdWString(), child->Name().ToStdWString());
            EXPECT_FALSE(label.Text().IsEmpty());
            EXPECT_EQ(label.Text().ToStdWString().find(L" - "), std::wstring::npos);
        } else {
            EXPECT_GT(label.Items().Size(), 1);
        }
    }
    // The count's own label keeps its name and results.
    mSetting.LabelDisp() = 1;
    Manager().Update(mPlane.get(), true);
    EXPECT_FALSE(count->ResultLabel().Title().IsEmpty());
}

}  // namespace
}  // namespace zel::shape::test
