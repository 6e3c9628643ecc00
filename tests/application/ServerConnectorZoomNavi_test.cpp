#include <QImage>

#include <gtest/gtest.h>

#include <functional>

#include "application/window/ZoomNavi.h"
#include "interface/IPresenterEvent.h"
#include "tests/fakes/FakeApplication.h"
#include "tests/fakes/FakeCameraView.h"
#include "tests/fakes/TestApplication.h"

namespace {

using zel::application::window::ZoomNavi;
using zel::tools::direct2d::rectf;

struct LayoutCase {
    const char* name;
    QSizeF client;
    QSizeF picture;
    rectf visible;
    QRectF picture_at;
    QRectF frame_at;  // null: no frame
};

TEST(ZoomNaviLayout, FitsCentresAndMapsTheVisibleRectangle)
{
    const LayoutCase cases[] = {
        {"wide picture: full width, centred vertically", {200, 200}, {400, 100}, {}, {0, 75, 200, 50}, {}},
        {"tall picture: full height, centred horizontally", {200, 100}, {100, 400}, {}, {87.5, 0, 25, 100}, {}},
        {"whole picture visible frames the drawn picture", {200, 200}, {400, 100}, {0, 0, 400, 100},
         {0, 75, 200, 50}, {0, 75, 200, 50}},
        {"a quarter in the middle", {100, 100}, {200, 200}, {50, 50, 150, 150}, {0, 0, 100, 100}, {25, 25, 50, 50}},
        {"a zero-width rectangle draws no frame", {100, 100}, {200, 200}, {50, 50, 50, 150}, {0, 0, 100, 100}, {}},
        {"a sliver picture keeps one pixel", {100, 100}, {10000, 10}, {}, {0, 49.5, 100, 1}, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ZoomNavi::Geometry g = ZoomNavi::Layout(c.client, c.picture, c.visible);
        EXPECT_NEAR(g.picture.x(), c.picture_at.x(), 1e-6);
        EXPECT_NEAR(g.picture.y(), c.picture_at.y(), 1e-6);
        EXPECT_NEAR(g.picture.width(), c.picture_at.width(), 1e-6);
        EXPECT_NEAR(g.picture.height(), c.picture_at.height(), 1e-6);
        EXPECT_EQ(g.frame.isNull(), c.frame_at.isNull());
        if (!c.frame_at.isNull()) {
            EXPECT_NEAR(g.frame.left(), c.frame_at.left(), 1e-6);
            EXPECT_NEAR(g.frame.top(), c.frame_at.top(), 1e-6);
            EXPECT_NEAR(g.frame.right(), c.frame_at.right(), 1e-6);
            EXPECT_NEAR(g.frame.bottom(), c.frame_at.bottom(), 1e-6);
        }
    }
}

TEST(ZoomNaviLayout, NoPictureDrawsNothing)
{
    const ZoomNavi::Geometry g = ZoomNavi::Layout({200, 200}, {0, 0}, {0, 0, 10, 10});
    EXPECT_TRUE(g.picture.isNull());
    EXPECT_TRUE(g.frame.isNull());
}

// Renders the navigator into a picture, the way the pane shows it.
QImage Grab(ZoomNavi& navi)
{
    return navi.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The navigator's world: an application whose active view shows a red picture.
class GuiZoomNavi : public ::testing::Test {
protected:
    void SetUp() override
    {
        zel::fakes::TestApplication();
        mApplication = new zel::fakes::FakeApplication;
    }

    // The application whose active view shows a red picture of the size; it ends with the test.
    zel::fakes::FakeApplication* ShowingRed(int width, int height)
    {
        QImage red(width, height, QImage::Format_ARGB32);
        red.fill(QColor(200, 0, 0));
        mCamera.mImage = zel::tools::direct2d::wic::FromImage(red);
        mApplication->mActiveCameraView = &mCamera;
        return mApplication;
    }

    zel::fakes::FakeApplication* mApplication = nullptr;
    zel::fakes::FakeCameraView mCamera;
};

TEST_F(GuiZoomNavi, FollowsThePresenterEventAndDrawsTheFrameInWhite)
{
    auto* application = ShowingRed(2000, 1000);

    ZoomNavi navi;
    navi.resize(200, 200);
    EXPECT_TRUE(navi.Realization(L"ZoomNavi"));
    EXPECT_EQ(0x20u, navi.Info().mInterest & 0x20u);

    // Before Update the navigator shows an empty area.
    QImage empty = Grab(navi);
    EXPECT_NE(QColor(200, 0, 0), empty.pixelColor(100, 100));

    navi.Update();
    // The navigator keeps a copy no larger than itself, of the view's picture in place.
    EXPECT_EQ(QSize(2000, 1000), navi.PictureSize());
    EXPECT_LE(navi.Picture().Width(), 200);
    EXPECT_LE(navi.Picture().Height(), 100);
    EXPECT_EQ(0, application->Count("Image"));
    zel::tools::container::sptr<zel::IEvent> event(new zel::IPresenterEvent(rectf(500, 250, 1500, 750)));
    zel::ICommunicator::Notify(event);
    EXPECT_FLOAT_EQ(500.0f, navi.Visible().left);
    EXPECT_FLOAT_EQ(750.0f, navi.Visible().bottom);

    // Picture 200 x 100 at (0, 50); the frame from (50, 75) to (150, 125).
    const QImage shown = Grab(navi);
    EXPECT_EQ(QColor(200, 0, 0), shown.pixelColor(20, 60));
    EXPECT_EQ(QColor(Qt::white), shown.pixelColor(100, 75));
    EXPECT_EQ(QColor(Qt::white), shown.pixelColor(50, 100));
    EXPECT_EQ(QColor(200, 0, 0), shown.pixelColor(100, 100));
    EXPECT_NE(QColor(200, 0, 0), shown.pixelColor(100, 20));  // above the picture

    // A grown pane takes a finer copy, still no larger than itself.
    navi.resize(600, 600);
    const QImage bigger = Grab(navi);  // a hidden window has its resize delivered here
    EXPECT_GT(navi.Picture().Width(), 200);
    EXPECT_LE(navi.Picture().Width(), 600);
    EXPECT_LE(navi.Picture().Height(), 300);
    EXPECT_EQ(QColor(200, 0, 0), bigger.pixelColor(300, 200));

    // Without an active view the navigator holds nothing.
    application->mActiveCameraView = nullptr;
    navi.Update();
    EXPECT_TRUE(navi.Picture().IsEmpty());
    EXPECT_NE(QColor(200, 0, 0), Grab(navi).pixelColor(100, 100));

    application->Terminate();
}

// Activating a view asks the navigator more than once for the same picture: the copy it has is
// kept then, and made anew only when the pixels, the picture or the pane changed.
TEST_F(GuiZoomNavi, TheSamePictureAgainKeepsItsCopyAndAChangedOneIsReducedAnew)
{
    auto* application = ShowingRed(1200, 800);
    zel::fakes::FakeCameraView& camera = mCamera;
    ZoomNavi navi;
    navi.resize(150, 100);
    navi.Update();
    ASSERT_FALSE(navi.Picture().IsEmpty());
    const qint64 first = navi.Picture().Image()->cacheKey();

    struct Step {
        const char* name;
        std::function<void()> change;
        bool anew;
        QColor colour;
    };
    const Step steps[] = {
        {"the same picture again", [] {}, false, QColor(200, 0, 0)},
        {"its pixels changed", [&] { camera.mImage.Image()->fill(QColor(0, 0, 200)); }, true, QColor(0, 0, 200)},
        {"another picture", [&] {
             QImage green(1200, 800, QImage::Format_ARGB32);
             green.fill(QColor(0, 200, 0));
             camera.mImage = zel::tools::direct2d::wic::FromImage(green);
         }, true, QColor(0, 200, 0)},
        {"a smaller pane", [&] { navi.resize(75, 50); }, true, QColor(0, 200, 0)},
    };
    qint64 last = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        navi.Update();
        ASSERT_FALSE(navi.Picture().IsEmpty());
        const qint64 now = navi.Picture().Image()->cacheKey();
        EXPECT_EQ(step.anew, now != last);
        EXPECT_EQ(step.colour, navi.Picture().Image()->pixelColor(10, 10));
        last = now;
    }
    application->mActiveCameraView = nullptr;
    application->Terminate();
}

// An open hands the navigator the reduced copy it made on its worker: the navigator takes it
// only for the very pixels it was made from, at the size the pane wants now, and else reduces
// the picture itself.
TEST_F(GuiZoomNavi, ACopyMadeElsewhereIsTakenOnlyForThePixelsAndTheSizeItWasMadeFor)
{
    zel::fakes::FakeApplication* application = mApplication;
    struct Case {
        const char* name;
        std::function<void(QImage& picture, ZoomNavi& navi)> after;  // what changes after it was made
        bool otherPixels;  // made from another picture
        bool taken;
    };
    const Case cases[] = {
        {"made for these pixels", [](QImage&, ZoomNavi&) {}, false, true},
        {"made from another picture", [](QImage&, ZoomNavi&) {}, true, false},
        {"the pixels changed since", [](QImage& picture, ZoomNavi&) { picture.fill(QColor(200, 0, 0)); }, false, false},
        {"the pane grew since", [](QImage&, ZoomNavi& navi) { navi.resize(300, 200); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage red(1200, 800, QImage::Format_ARGB32);
        red.fill(QColor(200, 0, 0));
        zel::fakes::FakeCameraView camera;
        camera.mImage = zel::tools::direct2d::wic::FromImage(red);
        application->mActiveCameraView = &camera;
        ZoomNavi navi;
        navi.resize(150, 100);
        const QSize size = navi.OverviewSize(QSize(1200, 800));
        ASSERT_EQ(QSize(150, 100), size);
        // Blue, so that what is drawn tells which copy it is.
        QImage blue(size, QImage::Format_ARGB32);
        blue.fill(QColor(0, 0, 200));
        const QImage other(4, 4, QImage::Format_ARGB32);
        const qint64 key = c.otherPixels ? other.cacheKey() : camera.mImage.Image()->cacheKey();
        navi.Overview(zel::tools::direct2d::wic::FromImage(blue), key, QSize(1200, 800));
        c.after(*camera.mImage.Image(), navi);
        navi.Update();
        ASSERT_FALSE(navi.Picture().IsEmpty());
        EXPECT_EQ(c.taken ? QColor(0, 0, 200) : QColor(200, 0, 0), navi.Picture().Image()->pixelColor(10, 10));
        EXPECT_EQ(navi.OverviewSize(QSize(1200, 800)), QSize(navi.Picture().Width(), navi.Picture().Height()));
        application->mActiveCameraView = nullptr;
    }
    // A picture the pane shows whole needs no copy.
    ZoomNavi navi;
    navi.resize(150, 100);
    EXPECT_TRUE(navi.OverviewSize(QSize(120, 80)).isEmpty());
    application->Terminate();
}

}  // namespace
