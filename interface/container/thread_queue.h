#pragma once

// tools::thread::queue<T, P>: the first-in first-out queue through which threads hand owned
// items to each other. Any number of producers may Push and one consumer Pops; every
// operation holds the queue's own critical section (a scoped guard, so an exception never
// leaves it held). The event is set exactly while items wait: every Push sets it, the Pop that
// takes the last item resets it. Consumers wait on Event() (never on the lock), pop one item,
// handle it and wait again.
//
// The queue is created by the object that consumes it and lives as long as that object. It
// is not copyable: a copy would share the items but not the lock and the event.

#include <mutex>
#include <vector>

#include "interface/container/list.h"
#include "interface/container/sptr.h"
#include "tools/thread/critical.h"
#include "tools/thread/event.h"

namespace zel::tools::thread {

template <class T, class P = container::pif::object>
class queue : protected container::queue<T, P> {
    using Base = container::queue<T, P>;
    using Guard = std::lock_guard<critical>;

public:
    queue() : mEvent(event::eReset::Manual, event::eState::Clear) {}
    queue(const queue&) = delete;
    queue& operator=(const queue&) = delete;
    ~queue() override = default;

    // Appends value as the newest entry and sets the event; the queue owns value from then on.
    // null is a valid entry (an end marker).
    void Push(T* value) {
        Guard guard(mSection);
        Base::Push(value);
        mEvent.Set();
    }

    // Appends the values in their order as the newest entries, then sets the event once; the
    // queue owns them from then on and values is left empty. A consumer woken by each of many
    // items pushed in a row would take them one at a time, with a switch of threads for each
    // where both share a core. Should an append throw, values keeps the ones not taken.
    void Push(std::vector<T*>& values) {
        if (values.empty())
            return;
        Guard guard(mSection);
        size_t taken = 0;
        try {
            for (; taken < values.size(); ++taken)
                Base::Push(values[taken]);
        } catch (...) {
            values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(taken));
            if (taken > 0)
                mEvent.Set();
            throw;
        }
        values.clear();
        mEvent.Set();
    }
    // Takes the oldest entry into out (a new handle of its own; empty when the entry held
    // nothing or the queue was empty) and resets the event when the queue is empty afterwards.
    container::sptr<T>& Pop(container::sptr<T>& out) {
        Guard guard(mSection);
        Base::Pop(out);
        if (Base::IsEmpty())
            mEvent.Reset();
        return out;
    }

    // Takes up to `most` of the oldest entries, in their order, into out (emptied first; each a
    // new handle of its own, an end marker an empty one) under one hold of the lock, and resets
    // the event when the queue is empty afterwards; gives how many it took. A consumer that
    // shares its core with the producer takes a group pushed at once in one go, instead of
    // waiting and locking again for each entry.
    size_t Pop(std::vector<container::sptr<T>>& out, size_t most) {
        out.clear();
        out.reserve(most);  // no append below can throw with an entry taken out
        Guard guard(mSection);
        while (out.size() < most && !Base::IsEmpty())
            out.push_back(Base::Pop());
        if (Base::IsEmpty())
            mEvent.Reset();
        return out.size();
    }

    // Deletes every entry and resets the event.
    void Clear() {
        Guard guard(mSection);
        Base::Release();
        mEvent.Reset();
    }

    int Size() const {
        Guard guard(mSection);
        return Base::Size();
    }

    bool IsEmpty() const {
        Guard guard(mSection);
        return Base::IsEmpty();
    }

    // Set while entries wait.
    event& Event() noexcept { return mEvent; }

private:
    event mEvent;
    mutable critical mSection;
};

}  // namespace zel::tools::thread
