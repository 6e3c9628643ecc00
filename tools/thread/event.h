#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

namespace zel::tools::thread {

// Wait time-out that never runs out, in milliseconds.
constexpr unsigned long Infinite = 0xFFFFFFFFul;

// A signal that threads wait on: set, it releases waiters; a manual-reset event stays set until
// Reset, an automatic-reset event is cleared again by the one wait it releases.
//
// The kind and the initial state are named types rather than two bools, so that a call cannot
// swap them unnoticed. The default is what every event of the system is: manual reset, not set.
//
// Every operation may be called from any thread. An event must outlive every wait on it.
class event {
public:
    enum class eReset { Manual, Automatic };
    enum class eState { Clear, Set };

    explicit event(eReset reset = eReset::Manual, eState state = eState::Clear);
    // A new, independent event of the same kind in the other's present state.
    event(const event& other);
    event& operator=(const event&) = delete;
    ~event();

    void Set();
    void Reset();
    // Whether the event is set; it is not consumed by asking.
    bool IsEnable() const;
    bool IsManualReset() const { return mManual; }

    // Waits until the event is set (an automatic-reset event is cleared by it) or ms passed;
    // true when it was set.
    bool Wait(unsigned long ms = Infinite);

    // Waits until one of the events is set, or ms passed. The result is the index of the set
    // event with the lowest index (an automatic-reset one is cleared), -1 on time-out, -2 when
    // the list is empty or holds a null pointer.
    static int WaitAny(std::span<event* const> events, unsigned long ms);

private:
    struct waiter;

    bool _Take();   // under mMutex: true when set, clearing an automatic-reset event

    mutable std::mutex mMutex;
    bool mSet;
    const bool mManual;
    std::vector<waiter*> mWaiters;
};

}  // namespace zel::tools::thread
