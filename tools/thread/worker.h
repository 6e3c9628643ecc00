#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "tools/thread/event.h"

namespace zel::tools::thread {

class manager;

// A named thread that runs one bound member function and can be told to end.
//
// Ownership: a worker is made with new on a manager, which registers and owns it from then on
// and deletes it when the manager ends its workers or is destroyed, or when a new worker takes
// its name. The destructor is private, so a worker cannot live on the stack or be deleted by
// anyone else. The manager keeps the full name; the thread is named in the system with at
// most the first 15 bytes (UTF-8) of it.
//
// Telling a worker to end (End) only raises its end request: its waits then return WaitEnd at
// once, and the function is expected to return. The manager joins the thread. A function that
// ends by an exception ends the worker as if it had been told to end; the exception's type and
// text go to Qt's warning log ("worker <name> ended by an exception <type>: <text>").
//
// Begin is called once, before the manager ends its workers (a Begin that loses the race
// with an end request returns false). The other
// operations may be called from any thread; Wait blocks the calling thread, which need
// not be the worker's own (a caller may wait "through" a worker so that the wait also ends when
// the worker is told to end).
class worker {
public:
    // Results of Wait.
    static constexpr int WaitEnd = 0;        // the worker has been told to end
    static constexpr int WaitHandle = 3;     // WaitHandle + i: handle i was set (3, 4, ...)
    static constexpr int WaitTimeout = 258;  // the time ran out
    static constexpr int WaitFailed = -1;    // a null handle, or too many handles

    // The callable a worker runs. It refers to its object without owning it: the object must
    // outlive the thread.
    class function {
    public:
        function() = default;
        explicit function(std::function<void(worker&)> call) : mCall(std::move(call)) {}
        void operator()(worker& w) const
        {
            if (mCall)
                mCall(w);
        }
        explicit operator bool() const { return static_cast<bool>(mCall); }

    protected:
        std::function<void(worker&)> mCall;
    };

    // A member function of an X bound to its object; the member takes the worker by reference
    // or by pointer, its result is ignored.
    template <class X>
    class functionT : public function {
    public:
        template <class R>
        functionT(X* object, R (X::*member)(worker&))
        {
            mCall = [object, member](worker& w) { (object->*member)(w); };
        }
        template <class R>
        functionT(X* object, R (X::*member)(worker*))
        {
            mCall = [object, member](worker& w) { (object->*member)(&w); };
        }
    };

    // Registers the new worker with owner under name (null gives ""). flag is kept for the
    // callers' signature and selects nothing yet; pass false.
    worker(manager& owner, const wchar_t* name, bool flag = false);
    worker(const worker&) = delete;
    worker& operator=(const worker&) = delete;

    // Starts the thread on f; false when it was begun before, f is empty, the worker has
    // already been told to end, or the system refuses a thread.
    bool Begin(const function& f);
    // Tells the worker to end; does not wait. A worker may end itself this way.
    void End();

    // The thread has begun running its function (stays true after it returned).
    bool IsStart() const { return mStarted.load(); }
    // The function is running and the worker has not been told to end.
    bool IsAlive() const { return mRunning.load() && !mEnd.IsEnable(); }
    // The worker has been told to end.
    bool IsEnd() const { return mEnd.IsEnable(); }

    // Waits for the end request or the time-out: WaitEnd or WaitTimeout.
    int Wait(unsigned long ms);
    // Also for handles: WaitHandle + index of the first handle set. The end request comes
    // first when both hold.
    int Wait(event& first, unsigned long ms);
    int Wait(event& first, event& second, unsigned long ms);
    int Wait(std::span<event* const> handles, unsigned long ms);

    const wchar_t* Name() const { return mName.c_str(); }
    manager& Manager() const { return mManager; }

    // The first at most 15 bytes of a name in UTF-8, cut at a character boundary: the part
    // of it the system shows.
    static std::string SystemName(const std::wstring& name);

private:
    friend class manager;
    ~worker();

    void _Run();
    // Called in the handler of an exception that ended the function; text is its what().
    void _LogException(const char* text) const;
    // Joins the thread; detaches it instead when called on the thread itself.
    void _Join();
    bool _IsOwnThread() const;

    manager& mManager;
    const std::wstring mName;
    event mEnd;
    function mFunction;
    mutable std::mutex mThreadMutex;   // guards mThread and mBegun
    std::thread mThread;
    bool mBegun = false;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mRunning{false};
};

}  // namespace zel::tools::thread
