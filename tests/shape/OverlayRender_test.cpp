#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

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
    // The picture's bottom-left corner: 20 px from its left edge, 15 px above its bottom.
    EXPECT_NEAR(stamp->Points()[0].x, 20, 1e-9);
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
    // The picture's top-right corner, 20 px inside.
    EXPECT_NEAR(info->Points()[1].x, 800 - 20, 1e-9);
    EXPECT_NEAR(info->Points()[0].y, 20, 1e-9);
    EXPECT_GT(Width(info), 40.0);

    // A remembered place wins in the next view.
    info->Move(Drag(-100, -100));
    auto* next = Add<system::ImageInfo>();
    static_cast<zel::IImageInfoOption*>(next->Property())->FileName(L"sample.jpg");
    Draw(next);
    EXPECT_EQ(next->Points()[0], info->Points()[0]);
}

// Every overlay starts in its own corner of the picture, inside it and clear of the others,
// whatever the picture's size and the window's: the scale bar with its text bottom right, the
// calibration box top left, the image information top right, the date stamp bottom left.
TEST_F(GuiOverlay, TheOverlaysStartInTheirCornersOfThePicture)
{
    struct Case {
        double viewW, viewH, pictureW, pictureH, zoom;
    };
    for (const Case c : {Case{1000, 700, 800, 600, 1.0}, {800, 600, 800, 600, 1.0}, {1000, 700, 1200, 300, 0.8},
                         {900, 700, 2000, 1500, 1.0}, {1200, 900, 500, 1200, 0.7}, {1600, 1000, 1600, 1200, 0.49}}) {
        SCOPED_TRACE(::testing::Message() << c.pictureW << "x" << c.pictureH << " at " << c.zoom << " in "
                                          << c.viewW << "x" << c.viewH);
        View(c.viewW, c.viewH);
        Picture(c.pictureW, c.pictureH);
        Zoom(c.zoom);
        ResetDefaults();
        mView.mTitle = L"sample.jpg";
        system::Plane plane(&mView);
        auto* scale = new system::Scale;
        auto* text = new system::ScaleInfo;
        auto* calibration = new system::CalibrationInfo;
        auto* info = new system::ImageInfo;
        auto* stamp = new system::Calendar;
        plane.Add(scale);
        for (zel::shape::base::Shape* s : std::initializer_list<zel::shape::base::Shape*>{text, calibration, info, stamp}) {
            auto& font = *static_cast<zel::IFontProperty*>(s->Property());
            font.mFontName = L"Noto Sans";
            font.mFontSize = 12.0f;
            font.CreateFontW();
            plane.Add(s);
        }
        scale->Visible(true);
        plane.Initialize();
        mPainter.Begin(true);
        plane.Render(&mPainter);  // the image information is measured and placed as it is drawn
        mPainter.End();

        const double w = c.pictureW * c.zoom, h = c.pictureH * c.zoom;
        const double left = std::max(0.0, (c.viewW - w) / 2), right = std::min(c.viewW, (c.viewW + w) / 2);
        const double top = std::max(0.0, (c.viewH - h) / 2), bottom = std::min(c.viewH, (c.viewH + h) / 2);
        const auto box = [](zel::shape::base::NormalShape* s) { return s->_OutsideRect(0.0f); };
        const zel::tools::direct2d::rectf boxes[] = {box(scale), box(text), box(calibration), box(info), box(stamp)};
        const char* names[] = {"scale bar", "scale text", "calibration box", "image information", "date stamp"};
        for (int i = 0; i < 5; ++i) {
            const auto& r = boxes[i];
            EXPECT_TRUE(left <= r.left && r.right <= right && top <= r.top && r.bottom <= bottom)
                << names[i] << " " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
            for (int j = 0; j < i; ++j) {
                const auto& o = boxes[j];
                EXPECT_FALSE(r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom)
                    << names[i] << " over " << names[j];
            }
        }
        const double midY = (top + bottom) / 2;
        EXPECT_NEAR(boxes[0].right, right - 20, 1.0) << "scale bar bottom right";
        EXPECT_GT(boxes[0].top, midY) << "scale bar bottom right";
        EXPECT_TRUE(boxes[1].top > boxes[0].bottom - 1) << "scale text below the bar";
        EXPECT_NEAR(boxes[2].left, left + 20, 1e-3) << "calibration box top left";
        EXPECT_NEAR(boxes[2].top, top + 20, 1e-3);
        EXPECT_NEAR(boxes[3].right, right - 20, 1e-3) << "image information top right";
        EXPECT_NEAR(boxes[3].top, top + 20, 1e-3);
        EXPECT_NEAR(boxes[4].left, left + 20, 1e-3) << "date stamp bottom left";
        EXPECT_NEAR(boxes[4].bottom, bottom - 15, 1e-3);
        // The length of the bar is written beside it.
        EXPECT_GT(text->Text().Length(), 0);
        EXPECT_TRUE(text->IsVisible());
    }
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
