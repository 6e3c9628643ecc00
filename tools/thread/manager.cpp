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
    worker* old = nullptr;
    {
        std::lock_guard lock(mMutex);
        for (worker*& held : mWorkers) {
            if (held->mName == w->mName) {
                old = held;
                held = w;
                break;
            }
        }
        if (!old)
            mWorkers.push_back(w);
    }
    if (!old)
        return;
    old->End();
    if (old->_IsOwnThread()) {
        std::lock_guard lock(mMutex);
        mRetired.push_back(old);
        return;
    }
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

void manager::End()
{
    // Workers may register new workers while the old ones end, so repeat until none is left.
    for (;;) {
        std::vector<worker*> all;
        {
            std::lock_guard lock(mMutex);
            all = mWorkers;
            all.insert(all.end(), mRetired.begin(), mRetired.end());
        }
        if (all.empty())
            return;
        for (worker* w : all)
            w->End();
        std::vector<worker*> own;
        for (worker* w : all) {
            if (w->_IsOwnThread())
                own.push_back(w);   // cannot join the calling thread: it runs out, its object stays
            w->_Join();             // detaches the calling thread's own

        }
        {
            std::lock_guard lock(mMutex);
            std::erase_if(mWorkers, [&](worker* w) { return std::find(all.begin(), all.end(), w) != all.end(); });
            std::erase_if(mRetired, [&](worker* w) { return std::find(all.begin(), all.end(), w) != all.end(); });
        }
        for (worker* w : all)
            if (std::find(own.begin(), own.end(), w) == own.end())
                delete w;
    }
}

}  // namespace zel::tools::thread
