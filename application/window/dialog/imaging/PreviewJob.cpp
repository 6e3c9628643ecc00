/*
 * Hands picture work from the GUI thread to one worker and its results back. Request puts the
 * stages in a single pending slot and sets the wake event; _Run swaps them out, runs them without
 * holding the mutex and posts each result under a key. _Deliver compares that key with mShown on
 * the GUI thread, so late results fall away without any locking there. Finish relies on results
 * being posted before mRunning is cleared.
 */
#include "application/window/dialog/imaging/PreviewJob.h"

#include <QCoreApplication>
#include <QtDebug>

#include "tools/thread/worker.h"
#include "tools/thread/handoff.h"

namespace zel::application::window::dialog::imaging {

using tools::thread::worker;

PreviewJob::PreviewJob(QObject* parent) : QObject(parent)
{
    mWorker = new worker(mManager, L"Preview");
    mWorker->Begin(worker::functionT<PreviewJob>(this, &PreviewJob::_Run));
}

PreviewJob::~PreviewJob()
{
    // mWake, mMutex and mPending are declared after mManager and so are destroyed before it; the
    // worker uses them, so it has to end here in the body.
    mManager.End();
}

void PreviewJob::Request(Task task)
{
    std::vector<Task> stages;
    stages.push_back(std::move(task));
    Request(std::move(stages));
}

void PreviewJob::Request(std::vector<Task> stages)
{
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mPending = std::move(stages);
        mPendingGeneration = ++mNext;
    }
    mWake.Set();
}

void PreviewJob::Drop()
{
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mPending.clear();
    }
    // Whatever is running or queued now is older than this mark.
    mShown = (++mNext) * kStages;
}

bool PreviewJob::Finish(unsigned long ms)
{
    {
        std::unique_lock<std::mutex> hold(mMutex);
        if (!mIdle.wait_for(hold, std::chrono::milliseconds(ms), [this] { return mPending.empty() && !mRunning; }))
            return false;
    }
    // The worker posts its results before it turns idle, so they are already queued here and need
    // no return to the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return true;
}

void PreviewJob::_Run(worker& self)
{
    while (self.Wait(mWake, tools::thread::Infinite) != worker::WaitEnd) {
        std::vector<Task> stages;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> hold(mMutex);
            // A wake can find nothing to do, for instance when Drop emptied the slot after Request
            // had set the event.
            if (mPending.empty())
                continue;
            stages.swap(mPending);
            generation = mPendingGeneration;
            mRunning = true;
        }
        for (size_t stage = 0; stage < stages.size() && stage < kStages; ++stage) {
            if (stage > 0) {
                std::lock_guard<std::mutex> hold(mMutex);
                if (!mPending.empty())
                    break;
            }
            Done done;
            try {
                done = stages[stage]();
            } catch (const std::exception& error) {
                // A picture that cannot be made (out of memory) leaves the last preview shown.
                qWarning("preview failed: %s", error.what());
                done = nullptr;
            }
            if (done) {
                // Generation 5, stage 1 gives 5 * 4 + 1 = 21: above its own stage 0 (20) and below
                // generation 6 (24). The loop's limit of kStages keeps a stage from reaching the
                // next generation's keys.
                const uint64_t key = generation * kStages + stage;
                tools::thread::PostCall(this, [this, key, done] { _Deliver(key, done); });
            }
        }
        // Frees what the tasks captured before the job reports itself idle.
        stages.clear();
        {
            std::lock_guard<std::mutex> hold(mMutex);
            mRunning = false;
        }
        mIdle.notify_all();
    }
    std::lock_guard<std::mutex> hold(mMutex);
    mRunning = false;
    mIdle.notify_all();
}

void PreviewJob::_Deliver(uint64_t key, const Done& done)
{
    if (key <= mShown)
        return;
    mShown = key;
    done();
}

}  // namespace zel::application::window::dialog::imaging
