// The render thread of the orthographic window: frames on request, requests folded while a
// frame is drawn, view changes while frames are composed, and closing a window while its
// thread is busy. On the raster route, so that the thread checker sees only our own code.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "tests/measure/OrthoViewScenes.h"

namespace {

using zel::d3d10::window;
using zel::test::SceneWindow;
using namespace std::chrono_literals;

bool WaitFrames(window& w, uint64_t frames)
{
    for (int i = 0; i < 400 && w.Frames() < frames; ++i)
        std::this_thread::sleep_for(5ms);
    return w.Frames() >= frames;
}

TEST(GuiOrthoViewThreads, RequestsDuringAFrameGiveExactlyOneMore)
{
    SceneWindow w(window::eRoute::Raster);
    ASSERT_FALSE(w.view->Grab().isNull());
    std::this_thread::sleep_for(50ms);
    const uint64_t start = w.view->Frames();
    {
        std::lock_guard<zel::tools::thread::critical> lock(w.view->ViewLock());
        w.view->Render();
        // The thread has woken and waits for the view lock: the frame has begun.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(start, w.view->Frames());
        w.view->Render();
        w.view->Render();
        w.view->Render();
    }
    ASSERT_TRUE(WaitFrames(*w.view, start + 2));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(start + 2, w.view->Frames());
}

TEST(GuiOrthoViewThreads, ViewChangesWhileFramesAreComposed)
{
    SceneWindow w(window::eRoute::Raster);
    std::atomic<bool> stop{false};
    std::thread requests([&] {
        while (!stop.load())
            w.view->Render();
    });
    for (int i = 0; i < 200; ++i) {
        w.view->Zoom(5.0 + (i % 7));
        w.view->Rotation((i % 4) * 90.0);
        w.view->FlipHorizontal(i % 2 == 0);
        w.view->Presenter().Move(3.0, -2.0);
    }
    w.view->Rotation(0.0);
    w.view->FlipHorizontal(false);
    w.view->Fit();
    stop.store(true);
    requests.join();
    const QImage frame = w.view->Grab();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(zel::test::kRed, frame.pixel(80, 60));
}

TEST(GuiOrthoViewThreads, ClosingJoinsTheRenderThreadBeforeTheLayersGo)
{
    for (int round = 0; round < 5; ++round) {
        SceneWindow w(window::eRoute::Raster);
        // Frames are asked for continuously while the window is closed under them.
        for (int i = 0; i < 20; ++i)
            w.view->Render();
        w.view->Zoom(7.0);
        w.view->Render();
        delete w.view;
        w.view = nullptr;
    }
    SUCCEED();
}

}  // namespace
