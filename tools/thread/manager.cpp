#include "tools/thread/manager.h"

#include <algorithm>
#include <thread>

#include "tools/thread/worker.h"

namespace zel::tools::thread {

manager::~manager()
{
    End();
}

void manager::_Register(worker* w)
{
    // The replaced worker leaves the list in the same step as it is either handed to this
    // call or retired, so that End, which takes what the lists hold, never sees it twice.
    worker* old = nullptr;
    bool retired = false;
    {
        std::lock_guard lock(mMutex);
        for (worker*& held : mWorkers) {
            if (held->mName == w->mName) {
                old = held;
                held = w;
                break;
            }
        }
        if (!old) {
            mWorkers.push_back(w);
            return;
        }
        // A worker registering its own successor cannot join itself: it goes at End.
        retired = old->_IsOwnThread();
        if (retired)
            mRetired.push_back(old);
    }
    old->End();
    if (!retired)
        delete old;   // joins
}

worker* manager::Find(const wchar_t* name) const
{
    const std::wstring key(name ? name : L"");
    std::lock_guard lock(mMutex);
    for (worker* w : mWorkers)
        if (w->mName == key)
            return w;
    return nullptr;
}

size_t manager::Count() const
{
    std::lock_guard lock(mMutex);
    return mWorkers.size();
}

size_t manager::Reap()
{
    std::vector<worker*> done;
    {
        std::lock_guard lock(mMutex);
        // Judged once per worker: one that ends meanwhile stays for the next call.
        std::vector<worker*> running;
        for (worker* w : mWorkers)
            (w->IsStart() && !w->mRunning.load() && !w->_IsOwnThread() ? done : running).push_back(w);
        mWorkers.swap(running);
    }
    for (worker* w : done)
        delete w;   // joins
    return done.size();
}

void manager::End()
{
    // The workers are taken out of the lists under the lock, so from then on this call owns
    // them alone: a registration that runs meanwhile (a worker starting a successor under a
    // taken name) no longer finds them to replace and delete, it only adds its new worker,
    // which the next round ends. Repeat until none is left.
    for (;;) {
        std::vector<worker*> all;
        {
            std::lock_guard lock(mMutex);
            all.swap(mWorkers);
            all.insert(all.end(), mRetired.begin(), mRetired.end());
            mRetired.clear();
        }
        if (all.empty())
            return;
        for (worker* w : all)
            w->End();
        // Every thread is joined before any worker goes: a running worker may still hold
        // another one it found.
        std::vector<worker*> own;
        for (worker* w : all) {
            if (w->_IsOwnThread())
                own.push_back(w);   // cannot join the calling thread: it runs out, its object stays
            w->_Join();             // detaches the calling thread's own
        }
        for (worker* w : all)
            if (std::find(own.begin(), own.end(), w) == own.end())
                delete w;
    }
}

}  // namespace zel::tools::thread
