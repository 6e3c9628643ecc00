#include "measure/main/FileJob.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QObject>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "control/custom/CommandTarget.h"
#include "control/custom/QtText.h"
#include "control/window/Wait.h"
#include "tools/thread/event.h"
#include "tools/thread/handoff.h"
#include "tools/thread/manager.h"
#include "tools/thread/worker.h"

namespace zel::measure::main {

namespace {

using tools::thread::worker;

constexpr int kProgressDelay = 1000;
// How often the progress window's cancel is looked at: it only raises an event.
constexpr int kCancelPoll = 30;

// What one job's worker and its Run share.
struct State {
    std::atomic<bool> cancel{false};
    FileJob::Work work;  // moved out by the worker
    FileJob::Work hook;
    std::string failure;  // written by the worker before it ends

    std::mutex mutex;  // guards the two below
    std::condition_variable ended;
    bool finished = false;
    // Where the end is told, on the GUI thread; null once Run no longer waits for it. The
    // loop belongs to the receiver.
    QObject* receiver = nullptr;
    QEventLoop* loop = nullptr;
};

// GUI thread only.
int gRunning = 0;
std::vector<std::function<void()>> gIdle;
FileJob::Work gHook;
int gProgressDelay = kProgressDelay;

tools::thread::manager& Threads()
{
    // Outlives every Run; its end joins what EndAll did not.
    static tools::thread::manager workers;
    return workers;
}

// The name of a new worker: the first whose earlier worker has ended (the manager then joins
// and replaces it at once); a dropped job's worker may still be decoding.
std::wstring FreeName()
{
    for (int n = 1;; ++n) {
        std::wstring name = L"FileJob " + std::to_wstring(n);
        worker* earlier = Threads().Find(name.c_str());
        if (!earlier || (earlier->IsStart() && !earlier->IsAlive()))
            return name;
    }
}

void Body(const std::shared_ptr<State>& state)
{
    FileJob::Work work = std::move(state->work);
    try {
        if (state->hook)
            state->hook(state->cancel);
        work(state->cancel);
    } catch (const std::exception& error) {
        state->failure = error.what();
    } catch (...) {
        state->failure = "unknown exception";
    }
    // What the work holds (a dropped job's picture) goes here, not when the worker is
    // replaced some time later.
    work = nullptr;
    state->hook = nullptr;
    std::lock_guard<std::mutex> hold(state->mutex);
    state->finished = true;
    if (state->receiver)
        tools::thread::PostCall(state->receiver, [receiver = state->receiver, loop = state->loop] {
            receiver->setProperty("finished", true);
            loop->quit();
        });
    state->ended.notify_all();
}

void LeaveRun()
{
    if (--gRunning > 0 || gIdle.empty())
        return;
    std::vector<std::function<void()>> idle;
    idle.swap(gIdle);
    for (auto& then : idle)
        QMetaObject::invokeMethod(qApp, std::move(then), Qt::QueuedConnection);
}

}  // namespace

FileJob::eEnd FileJob::Run(const wchar_t* caption, eCancel kind, Work work, std::string* failure)
{
    if (failure)
        failure->clear();
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    state->hook = gHook;

    // The receiver owns the loop, so the queued end finds it; both go before Run returns.
    QObject receiver;
    auto* loop = new QEventLoop(&receiver);
    {
        std::lock_guard<std::mutex> hold(state->mutex);
        state->receiver = &receiver;
        state->loop = loop;
    }
    const auto delivered = [&receiver] { return receiver.property("finished").toBool(); };

    const Hold running;
    auto* job = new worker(Threads(), FreeName().c_str());
    const bool begun = job->Begin(worker::function([state](worker&) { Body(state); }));
    if (!begun) {
        // No thread to be had: the work is done here, as it was before there were workers.
        Body(state);
        receiver.setProperty("finished", true);
    }

    bool cancelled = false;
    bool waited = false;  // the first phase ran out
    if (!delivered()) {
        QTimer first;
        first.setSingleShot(true);
        QObject::connect(&first, &QTimer::timeout, loop, [&] {
            waited = true;
            loop->quit();
        });
        first.start(std::max(0, gProgressDelay));
        loop->exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!delivered() && waited) {
        tools::thread::event cancelEvent;
        auto* progress = new control::window::Wait(cancelEvent, control::custom::MainWindow());
        progress->Caption(control::Lookup(caption ? caption : L"処理中").toStdWString().c_str());
        // Neither decoder nor encoder tells how far it is.
        progress->Progress()->setRange(0, 0);
        progress->Create();
        QTimer poll;
        poll.setInterval(kCancelPoll);
        QObject::connect(&poll, &QTimer::timeout, loop, [&] {
            if (!cancelEvent.IsEnable() || state->cancel.load())
                return;
            state->cancel.store(true);
            state->cancel.notify_all();
            if (kind == eCancel::Drop) {
                cancelled = true;
                loop->quit();
            }
        });
        poll.start();
        if (!delivered())
            loop->exec();
        poll.stop();
        progress->Close();
        if (state->cancel.load())
            cancelled = true;
    }

    {
        std::unique_lock<std::mutex> hold(state->mutex);
        // A job that must end whole is waited for here also when the event loop was left
        // early (the application is quitting).
        if (!(kind == eCancel::Drop && cancelled))
            state->ended.wait(hold, [&] { return state->finished; });
        state->receiver = nullptr;
        state->loop = nullptr;
        if (failure && state->finished)
            *failure = state->failure;
    }
    return cancelled ? eEnd::Cancelled : eEnd::Done;
}

bool FileJob::Busy() { return gRunning > 0; }

FileJob::Hold::Hold()
{
    ++gRunning;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

FileJob::Hold::~Hold()
{
    QApplication::restoreOverrideCursor();
    LeaveRun();
}

void FileJob::WhenIdle(std::function<void()> then)
{
    if (gRunning > 0)
        gIdle.push_back(std::move(then));
    else
        QMetaObject::invokeMethod(qApp, std::move(then), Qt::QueuedConnection);
}

void FileJob::EndAll() { Threads().End(); }

size_t FileJob::Workers() { return Threads().Count(); }

void FileJob::SetHook(Work hook) { gHook = std::move(hook); }

void FileJob::SetProgressDelay(int milliseconds) { gProgressDelay = milliseconds < 0 ? kProgressDelay : milliseconds; }

}  // namespace zel::measure::main
