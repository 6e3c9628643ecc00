#pragma once

// Work and events handed from one thread to another through Qt's event queue.
//
// Qt is not built with ThreadSanitizer, so the locking of its queue is invisible to the
// checker: everything a worker wrote before posting would look unordered against what the
// receiving thread reads when the call or event arrives. These helpers post exactly as Qt does
// and, in a ThreadSanitizer build, tell the checker what the queue guarantees: what the sender
// did before posting happens before the receiver runs the call (or, for events, before the
// handler calls Received()). Every hand-off between threads goes through them; calls within
// one thread may post directly. In every other build they add nothing.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include <type_traits>
#include <utility>

namespace zel::tools::thread {

namespace detail {

#if defined(__SANITIZE_THREAD__)
#define ZEL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEL_THREAD_SANITIZER 1
#endif
#endif

#if defined(ZEL_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
// One token for the whole queue: Qt's queue orders every post before every later delivery.
inline char gQueueToken;
inline void Release() { __tsan_release(&gQueueToken); }
inline void Acquire() { __tsan_acquire(&gQueueToken); }
#else
inline void Release() {}
inline void Acquire() {}
#endif

// The posted call. Moved into Qt's slot object on the sending thread (the release follows the
// move, so the slot object's own fields are covered too); run on the receiving thread after
// the acquire, and destroyed after an acquire on whichever thread lets go of it last.
template <class F>
class Handed {
public:
    explicit Handed(F work) : mWork(std::move(work)) {}
    Handed(Handed&& other) noexcept(std::is_nothrow_move_constructible_v<F>) : mWork(std::move(other.mWork))
    {
        Release();
    }
    Handed(const Handed& other) : mWork(other.mWork) { Release(); }
    Handed& operator=(const Handed&) = delete;
    Handed& operator=(Handed&&) = delete;
    ~Handed() { Acquire(); }

    // The release after the run covers what the run read: when the sending thread holds the
    // last reference to Qt's slot object, it destroys the call after this (ordered by Qt's
    // reference count, which the checker cannot see).
    void operator()()
    {
        Acquire();
        mWork();
        Release();
        // Qt reads the event that carried the call once the run returns; its making is ordered
        // by the sender's release after the post (see PostCall).
        Acquire();
    }

private:
    F mWork;
};

}  // namespace detail

// Runs `work` on the thread of `context` when its event loop comes round to it; dropped with
// the context if that goes first. True when queued.
template <class F>
bool PostCall(QObject* context, F&& work)
{
    using Work = std::decay_t<F>;
    const bool queued = QMetaObject::invokeMethod(context, detail::Handed<Work>(Work(std::forward<F>(work))),
                                                  Qt::QueuedConnection);
    // Qt makes the event that carries the call after the call was moved in, and the receiving
    // thread reads that event around the run and frees it afterwards: released once more so
    // that the event's making is ordered before those, as it is once the post has returned.
    detail::Release();
    return queued;
}

// Posts an event the receiver's handler takes after calling Received(). Qt owns the event.
inline void PostEvent(QObject* receiver, QEvent* event)
{
    detail::Release();
    QCoreApplication::postEvent(receiver, event);
}

// The first thing a handler of events posted with PostEvent does, before it reads anything of
// the event, its type included.
inline void Received()
{
    detail::Acquire();
}

}  // namespace zel::tools::thread
