#include <gtest/gtest.h>

#include "interface/IPainter.h"
#include "interface/IShapeOption.h"
#include "tests/shape/OverlayFixtures.h"
#include "tests/shape/shape_fixtures.h"

namespace {

using zel::IPainter;
using zel::tools::direct2d::sizef;
using zel::tools::graphic::pointd;
namespace system = zel::shape::system;

// Boxes whose size follows their text, drawn into a painter of the view's size.
class GuiOverlay : public zel::shape::test::OverlayWorld {
protected:
    void SetUp() override
    {
        zel::shape::test::EnsureGuiApplication();
        OverlayWorld::SetUp();
        system::Calendar::SetClock(&FixedTime);
        mPainter.Create(800, 600);
    }
    void TearDown() override { system::Calendar::SetClock(nullptr); }

    template <class T>
    T* Add()
    {
        auto* shape = new T;
        auto& font = *static_cast<zel::IFontProperty*>(shape->Property());
        font.mFontName = L"Noto Sans";
        font.mFontSize = 12.0f;
        font.CreateFontW();
        mPlane.Add(shape);
        return shape;
    }
    void Draw(zel::shape::base::Shape* shape)
    {
        mPainter.Begin(true);
        shape->Render(&mPainter);
        mPainter.End();
    }
    static double Width(zel::shape::base::NormalShape* s) { return s->Points()[1].x - s->Points()[0].x; }

    IPainter mPainter;
};

TEST_F(GuiOverlay, DateStampIsFittedAndKeptInsideTheView)
{
    auto* stamp = Add<system::Calendar>();
    stamp->InitializePosition();
    Draw(stamp);
    const double dateTime = Width(stamp);
    EXPECT_GT(dateTime, 20.0);
    // Bottom-right corner 220 px left of the picture's right edge, 15 px above its bottom.
    EXPECT_NEAR(stamp->Points()[1].x, 800 - 220, 1e-9);
    EXPECT_NEAR(stamp->Points()[1].y, 600 - 15, 1e-9);

    stamp->Move(Drag(1000, 0));  // dragged past the right edge
    Draw(stamp);
    EXPECT_EQ(stamp->Points()[1].x, 799);

    stamp->Style() = 0;
    Draw(stamp);
    EXPECT_LT(Width(stamp), dateTime);
    // A style of none: an empty box of the margins and the line.
    stamp->Style() = 3;
    Draw(stamp);
    const float line = stamp->Property()->mWidth;
    EXPECT_FLOAT_EQ(static_cast<float>(Width(stamp)), 2 * 5.0f + line);
}

TEST_F(GuiOverlay, ImageInfoWithoutASavedPlaceIsPlacedAtItsFirstDrawing)
{
    auto* info = Add<system::ImageInfo>();
    static_cast<zel::IImageInfoOption*>(info->Property())->FileName(L"sample.jpg");
    Draw(info);
    EXPECT_NEAR(info->Points()[1].x, 800 - 20, 1e-9);
    EXPECT_NEAR(info->Points()[1].y, 600 - 150, 1e-9);
    EXPECT_GT(Width(info), 40.0);

    // A remembered place wins in the next view.
    info->Move(Drag(-100, -100));
    auto* next = Add<system::ImageInfo>();
    static_cast<zel::IImageInfoOption*>(next->Property())->FileName(L"sample.jpg");
    Draw(next);
    EXPECT_EQ(next->Points()[0], info->Points()[0]);
}

TEST_F(GuiOverlay, CalibrationBoxFitsItsTable)
{
    auto* box = Add<system::CalibrationInfo>();
    box->_UpdateText(&mPlane);
    EXPECT_GT(Width(box), 80.0);
    EXPECT_GT(box->Points()[1].y - box->Points()[0].y, 10.0);
    EXPECT_EQ(box->HitTest(pointd(box->Points()[1].x + 1.5, box->Points()[0].y)), box);
    EXPECT_EQ(box->HitTest(pointd(box->Points()[1].x + 2.0, box->Points()[0].y)), nullptr);
    Draw(box);
}

}  // namespace
