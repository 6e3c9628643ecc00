// Work on picture files off the GUI thread: the GUI thread goes on with its events while the
// work runs, a cancelled job that can be dropped returns at once and what its work made goes
// with the worker, one that must end whole is waited for, a failure's text comes back, and
// what waits for the jobs runs once the last one has returned.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "control/window/Wait.h"
#include "measure/main/FileJob.h"
#include "tests/fakes/TestApplication.h"
#include "tests/fakes/TickGate.h"
#include "tools/exception.h"
#include "tools/thread/event.h"

namespace zel::test {
namespace {

using measure::main::FileJob;

// Presses Cancel in the progress window as soon as one shows.
class CancelPresser {
public:
    CancelPresser()
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* wait = qobject_cast<control::window::Wait*>(top); wait && wait->isVisible()) {
                    mTimer.stop();
                    mPressed = true;
                    wait->Button()->click();
                    return;
                }
        });
        mTimer.start();
    }
    bool mPressed = false;

private:
    QTimer mTimer;
};

class GuiFileJobThreads : public ::testing::Test {
protected:
    void SetUp() override { fakes::TestApplication(); }
    void TearDown() override
    {
        FileJob::SetProgressDelay(-1);
        FileJob::EndAll();
    }
};

TEST_F(GuiFileJobThreads, TheGuiThreadGoesOnWithItsEventsWhileTheWorkRuns)
{
    // The work waits for the GUI thread's third tick.
    tools::thread::event gate;
    TickGate timer(gate);
    const int& ticks = timer.mTicks;
    std::thread::id ran;
    bool waited = false;
    const FileJob::eEnd end = FileJob::Run(L"処理中", FileJob::eCancel::Finish, [&](const std::atomic<bool>&) {
        ran = std::this_thread::get_id();
        waited = gate.Wait(20000);
    });
    EXPECT_EQ(FileJob::eEnd::Done, end);
    EXPECT_TRUE(waited) << "the GUI thread was held while the work ran";
    EXPECT_GE(ticks, 3);
    EXPECT_NE(std::this_thread::get_id(), ran);
    EXPECT_FALSE(FileJob::Busy());
}

TEST_F(GuiFileJobThreads, ACancelledJobIsDroppedAtOnceOrWaitedForAsItsKindSays)
{
    struct Case {
        const char* name;
        FileJob::eCancel kind;
        bool endedWhenRunReturns;
    };
    const Case cases[] = {
        {"an open is dropped", FileJob::eCancel::Drop, false},
        {"a save ends whole", FileJob::eCancel::Finish, true},
    };
    FileJob::SetProgressDelay(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools::thread::event more;  // what the work still does after it saw the cancel
        std::atomic<bool> ended{false};
        auto made = std::make_shared<int>(7);
        std::weak_ptr<int> watch = made;
        CancelPresser presser;
        const FileJob::eEnd end =
            FileJob::Run(L"処理中", c.kind, [&ended, &more, c, made](const std::atomic<bool>& cancel) {
                cancel.wait(false);
                if (c.kind == FileJob::eCancel::Drop)
                    more.Wait(20000);
                ended = true;
            });
        made.reset();
        EXPECT_TRUE(presser.mPressed);
        EXPECT_EQ(FileJob::eEnd::Cancelled, end);
        EXPECT_EQ(c.endedWhenRunReturns, ended.load());
        EXPECT_FALSE(FileJob::Busy());
        more.Set();
        FileJob::EndAll();
        EXPECT_TRUE(ended.load());
        // What the work held went with it, not with the worker kept for a later job.
        EXPECT_TRUE(watch.expired());
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* wait = qobject_cast<control::window::Wait*>(top)) {
                EXPECT_FALSE(wait->isVisible());
            }
        }
    }
}

TEST_F(GuiFileJobThreads, TheTextOfTheExceptionAWorkEndedByComesBack)
{
    std::string failure = "left from before";
    EXPECT_EQ(FileJob::eEnd::Done, FileJob::Run(L"処理中", FileJob::eCancel::Finish,
                                                [](const std::atomic<bool>&) { throw tools::exception("disk full"); },
                                                &failure));
    EXPECT_EQ("disk full", failure);
    EXPECT_EQ(FileJob::eEnd::Done,
              FileJob::Run(L"処理中", FileJob::eCancel::Finish, [](const std::atomic<bool>&) {}, &failure));
    EXPECT_EQ("", failure);
}

TEST_F(GuiFileJobThreads, WhatWaitsForTheJobsRunsOnceTheLastOneHasReturned)
{
    tools::thread::event gate;
    std::vector<std::string> order;
    QTimer during;
    during.setSingleShot(true);
    QObject::connect(&during, &QTimer::timeout, [&] {
        order.push_back(FileJob::Busy() ? "busy" : "idle");
        FileJob::WhenIdle([&] { order.push_back("after the job"); });
        gate.Set();
    });
    during.start(0);
    FileJob::Run(L"処理中", FileJob::eCancel::Finish,
                 [&](const std::atomic<bool>&) { gate.Wait(20000); });
    order.push_back("returned");
    QApplication::processEvents();
    EXPECT_EQ((std::vector<std::string>{"busy", "returned", "after the job"}), order);
}

}  // namespace
}  // namespace zel::test
