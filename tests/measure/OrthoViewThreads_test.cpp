// The render thread of the orthographic window: frames on request, requests folded while a
// frame is drawn, view changes while frames are composed, and closing a window while its
// thread is busy. On the raster route, so that the thread checker sees only our own code.

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "tests/measure/OrthoViewScenes.h"

namespace {

using zel::d3d10::window;
using zel::test::SceneWindow;
using namespace std::chrono_literals;

// Whether the process's thread called `name` sleeps in the wait for the lock whose word is at
// `word`: the kernel tells a thread's blocking call and its first argument in its task's
// syscall file (futex is call 202; a lock's word is its first member). Asks for at most two
// seconds.
bool WaitBlockedOn(const char* name, const void* word)
{
    char address[32];
    std::snprintf(address, sizeof address, "202 %p ", word);
    for (int round = 0; round < 2000; ++round) {
        if (DIR* tasks = opendir("/proc/self/task")) {
            bool blocked = false;
            while (dirent* task = readdir(tasks)) {
                const std::string folder = std::string("/proc/self/task/") + task->d_name;
                QFile comm(QString::fromStdString(folder + "/comm"));
                QFile call(QString::fromStdString(folder + "/syscall"));
                if (task->d_name[0] == '.' || !comm.open(QIODevice::ReadOnly) ||
                    comm.readAll().trimmed() != name || !call.open(QIODevice::ReadOnly))
                    continue;
                blocked = blocked || call.readAll().startsWith(address);
            }
            closedir(tasks);
            if (blocked)
                return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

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

// A frame that is held up (here on the picture layer's lock, as by a long upload) does not
// hold the view's changes up with it: a resize, a pan and a zoom go on while it waits.
TEST(GuiOrthoViewThreads, ViewChangesDoNotWaitForAFrameUnderWay)
{
    SceneWindow w(window::eRoute::Raster);
    ASSERT_FALSE(w.view->Grab().isNull());
    zel::tools::thread::critical& picture = w.view->Presenter().Layer(0).Lock();
    std::future<void> changes;
    {
        std::lock_guard<zel::tools::thread::critical> held(picture);
        w.view->Render();
        ASSERT_TRUE(WaitBlockedOn("Render", &picture));
        changes = std::async(std::launch::async, [&] {
            w.view->Resize(200, 150);
            w.view->Presenter().Move(4.0, 3.0);
            w.view->Zoom(2.0);
        });
        EXPECT_EQ(std::future_status::ready, changes.wait_for(2s));
    }
    changes.get();
    EXPECT_EQ(200.0, w.view->Presenter().ViewSize().x);
    EXPECT_FALSE(w.view->Grab().isNull());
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
