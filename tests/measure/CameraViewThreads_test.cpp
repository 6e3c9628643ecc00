// The camera view's "RenderShape" thread: which shape layers a wake-up draws and in which
// order, requests folded into one wake-up, the pointer layer, the time-out, and closing a
// view while both of its threads are busy.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "interface/IPainter.h"
#include "tests/measure/CameraViewWorld.h"

namespace {

using namespace std::chrono_literals;
using zel::test::CameraViewWorld;
using zel::test::WaitFor;
using Strings = std::vector<std::string>;

class GuiCameraViewThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mPath = zel::test::WritePicture(mDir.filePath("plain.png"), 40, 30);
    }
    QTemporaryDir mDir;
    QString mPath;
};

TEST_F(GuiCameraViewThreads, RenderAllThenRenderDrawsEveryPlaneInOrderAndPresentsOnce)
{
    CameraViewWorld world(mPath);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    world.mController->Clear();
    auto& camera = world.Camera();
    const uint64_t frames = camera.Frames();
    {
        // Held, so both requests reach the thread before its wake-up begins.
        std::lock_guard<zel::tools::thread::critical> lock(camera.ViewLock());
        camera.RenderAll();
        camera.Render();
    }
    ASSERT_TRUE(WaitFor([&] { return camera.Frames() > frames; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ((Strings{"Draw(1)", "Draw(2)", "Draw(3)", "Draw(4)", "Draw(6)"}), world.mController->Draws());
    EXPECT_EQ(frames + 1, camera.Frames());
    EXPECT_EQ(0u, camera.DirtyBits());
}

TEST_F(GuiCameraViewThreads, EachInvalidateDrawsOnlyItsLayerAndRepeatsFoldIntoOne)
{
    struct Case {
        void (zel::measure::main::CameraView::*invalidate)();
        const char* layer;
    };
    const Case cases[] = {
        {&zel::measure::main::CameraView::InvalidateMeasurePlane, "Draw(1)"},
        {&zel::measure::main::CameraView::InvalidateBackPlane, "Draw(2)"},
        {&zel::measure::main::CameraView::InvalidateFrontPlane, "Draw(3)"},
        {&zel::measure::main::CameraView::InvalidateCommentPlane, "Draw(4)"},
    };
    CameraViewWorld world(mPath);
    world.Settle();
    auto& camera = world.Camera();
    for (const Case& c : cases) {
        world.mController->Clear();
        (camera.*c.invalidate)();
        (camera.*c.invalidate)();
        // Marking alone draws nothing.
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(world.mController->Draws().empty()) << c.layer;
        camera.Render();
        ASSERT_TRUE(WaitFor([&] { return world.mController->Count("Draw(6)") == 1; })) << c.layer;
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ((Strings{c.layer, "Draw(6)"}), world.mController->Draws());
    }
}

TEST_F(GuiCameraViewThreads, ABitSetDuringAWakeUpIsDrawnOnTheNext)
{
    CameraViewWorld world(mPath);
    world.Settle();
    auto& camera = world.Camera();
    std::atomic<bool> once{false};
    // The controller marks the measure plane while the comment plane is being drawn.
    world.mController->OnDraw([&](int layer, zel::IPainter&) {
        if (layer == 4 && !once.exchange(true)) {
            camera.InvalidateMeasurePlane();
            camera.Render();
        }
    });
    world.mController->Clear();
    camera.InvalidateCommentPlane();
    camera.Render();
    ASSERT_TRUE(WaitFor([&] { return world.mController->Count("Draw(6)") == 2; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ((Strings{"Draw(4)", "Draw(6)", "Draw(1)", "Draw(6)"}), world.mController->Draws());
    world.mController->OnDraw(nullptr);
}

// The cut frame is drawn on the front overlay; a cut save takes it away and captures the window
// once the overlay has been redrawn without it, however long that takes.
TEST_F(GuiCameraViewThreads, ACutSaveCapturesTheWindowOnlyOnceTheCutFrameIsGone)
{
    CameraViewWorld world(mPath, 240, 150);
    ASSERT_TRUE(world.mLoaded);
    world.Settle();
    auto& camera = world.Camera();
    auto* controller = world.mController;
    controller->mSelection = zel::IShape::eNone;
    // The frame fills the overlay in colour; the overlay without it is slow to draw.
    controller->OnDraw([controller](int layer, zel::IPainter& painter) {
        if (layer != 3)
            return;
        if (controller->mCutSave)
            painter.Fill(0x0000FF, 1.0f);
        else
            std::this_thread::sleep_for(250ms);
    });
    controller->mCutSave = true;
    controller->mCutRect = zel::tools::direct2d::rectf(40.0f, 20.0f, 140.0f, 80.0f);
    camera.InvalidateFrontPlane();
    camera.Render();
    world.Settle();
    ASSERT_FALSE(camera.Grab().isNull());

    const QString out = mDir.filePath("cut.bmp");
    ASSERT_TRUE(camera.SaveImage(1, out.toStdWString().c_str(), zel::tools::direct2d::sizef()));
    controller->OnDraw(nullptr);
    const QImage saved(out);
    ASSERT_EQ(QSize(100, 60), saved.size());
    // The picture is black and white: any colour left is the frame's.
    int coloured = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) {
            const QRgb p = saved.pixel(x, y);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_EQ(0, coloured);
}

TEST_F(GuiCameraViewThreads, TheTimeOutRedrawsTheFrontPlane)
{
    CameraViewWorld world(mPath);
    world.Settle();
    auto& camera = world.Camera();
    world.mController->Clear();
    camera.SetWaitTimeout(30);
    // The wait in progress is infinite: a request lets the thread take the new time-out.
    camera.Render();
    ASSERT_TRUE(WaitFor([&] { return world.mController->Count("Draw(3)") >= 2; }));
    camera.SetWaitTimeout(zel::measure::main::CameraView::kInfinite);
    camera.Render();
    world.Settle();
    world.mController->Clear();
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(world.mController->Draws().empty());
}

TEST_F(GuiCameraViewThreads, ClosingJoinsBothThreadsBeforeTheControllerGoes)
{
    for (int round = 0; round < 3; ++round) {
        CameraViewWorld world(mPath);
        auto& camera = world.Camera();
        world.mController->OnDraw([](int, zel::IPainter&) { std::this_thread::sleep_for(1ms); });
        for (int i = 0; i < 20; ++i) {
            camera.RenderAll();
            camera.Render();
        }
        world.Close();
        const Strings calls = world.mLog.Calls();
        ASSERT_FALSE(calls.empty());
        // No layer is drawn once the controller is told to end, and it goes last.
        const auto terminate = std::find(calls.begin(), calls.end(), "Terminate");
        ASSERT_NE(calls.end(), terminate);
        EXPECT_EQ(calls.end(), std::find_if(terminate, calls.end(), [](const std::string& call) {
                      return call.rfind("Draw(", 0) == 0;
                  }));
        EXPECT_EQ("Deleted", calls.back());
    }
}

}  // namespace
