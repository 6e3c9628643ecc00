#include "tools/thread/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>

namespace zel::tools::thread {

// One waiting call. Events that are set notify every waiter registered with them; the waiter
// then looks at its events again. Lock order: an event's mutex before a waiter's, never the
// other way round.
struct event::waiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool notified = false;
};

event::event(eReset reset, eState state) : mSet(state == eState::Set), mManual(reset == eReset::Manual) {}

event::event(const event& other) : mSet(other.IsEnable()), mManual(other.mManual) {}

event::~event() = default;

void event::Set()
{
    std::lock_guard lock(mMutex);
    mSet = true;
    for (waiter* w : mWaiters) {
        std::lock_guard wl(w->mutex);
        w->notified = true;
        w->cv.notify_one();
    }
}

void event::Reset()
{
    std::lock_guard lock(mMutex);
    mSet = false;
}

bool event::IsEnable() const
{
    std::lock_guard lock(mMutex);
    return mSet;
}

bool event::_Take()
{
    if (!mSet)
        return false;
    if (!mManual)
        mSet = false;
    return true;
}

bool event::Wait(unsigned long ms)
{
    event* self = this;
    return WaitAny(std::span<event* const>(&self, 1), ms) == 0;
}

int event::WaitAny(std::span<event* const> events, unsigned long ms)
{
    if (events.empty())
        return -2;
    for (event* e : events)
        if (!e)
            return -2;

    // The first event that is set, in order, taken; -1 for none.
    const auto look = [&events] {
        for (size_t i = 0; i < events.size(); ++i) {
            std::lock_guard lock(events[i]->mMutex);
            if (events[i]->_Take())
                return static_cast<int>(i);
        }
        return -1;
    };
    // An event that is set already answers at once, without registering: a consumer that
    // drains a queue finds its event set nearly every time.
    if (const int set = look(); set >= 0)
        return set;

    using clock = std::chrono::steady_clock;
    const bool infinite = ms == Infinite;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(infinite ? 0 : ms);

    waiter w;
    for (event* e : events) {
        std::lock_guard lock(e->mMutex);
        e->mWaiters.push_back(&w);
    }
    int result = -1;
    for (;;) {
        // Registered before looking, so a Set after the look is never missed.
        result = look();
        if (result >= 0)
            break;
        std::unique_lock wl(w.mutex);
        if (infinite) {
            w.cv.wait(wl, [&] { return w.notified; });
        } else if (!w.cv.wait_until(wl, deadline, [&] { return w.notified; })) {
            break;
        }
        w.notified = false;
    }
    for (event* e : events) {
        std::lock_guard lock(e->mMutex);
        auto it = std::find(e->mWaiters.begin(), e->mWaiters.end(), &w);
        if (it != e->mWaiters.end())
            e->mWaiters.erase(it);
    }
    return result;
}

}  // namespace zel::tools::thread
