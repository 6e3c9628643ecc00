#include "application/window/dialog/imaging/PreviewJob.h"

#include <QCoreApplication>
#include <QtDebug>

#include "tools/thread/worker.h"

namespace zel::application::window::dialog::imaging {

using tools::thread::worker;

PreviewJob::PreviewJob(QObject* parent) : QObject(parent)
{
    mWorker = new worker(mManager, L"Preview");
    mWorker->Begin(worker::functionT<PreviewJob>(this, &PreviewJob::_Run));
}

PreviewJob::~PreviewJob()
{
    mManager.End();
}

void PreviewJob::Request(Task task)
{
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mPending = std::move(task);
        mPendingGeneration = ++mNext;
    }
    mWake.Set();
}

void PreviewJob::Drop()
{
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mPending = nullptr;
    }
    // Whatever is running or queued now is older than this mark.
    mShown = ++mNext;
}

bool PreviewJob::Finish(unsigned long ms)
{
    {
        std::unique_lock<std::mutex> hold(mMutex);
        if (!mIdle.wait_for(hold, std::chrono::milliseconds(ms), [this] { return !mPending && !mRunning; }))
            return false;
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return true;
}

bool PreviewJob::Busy() const
{
    std::lock_guard<std::mutex> hold(mMutex);
    return mPending || mRunning;
}

void PreviewJob::_Run(worker& self)
{
    while (self.Wait(mWake, tools::thread::Infinite) != worker::WaitEnd) {
        Task task;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> hold(mMutex);
            if (!mPending)
                continue;
            task = std::move(mPending);
            mPending = nullptr;
            generation = mPendingGeneration;
            mRunning = true;
        }
        Done done;
        try {
            done = task();
        } catch (const std::exception& error) {
            // A picture that cannot be made (out of memory) leaves the last preview shown.
            qWarning("preview failed: %s", error.what());
            done = nullptr;
        }
        task = nullptr;
        if (done) {
            QMetaObject::invokeMethod(
                this, [this, generation, done] { _Deliver(generation, done); }, Qt::QueuedConnection);
        }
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

void PreviewJob::_Deliver(uint64_t generation, const Done& done)
{
    if (generation <= mShown)
        return;
    mShown = generation;
    done();
}

}  // namespace zel::application::window::dialog::imaging
