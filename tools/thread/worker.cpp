/*
 * Runs a function on a named thread that other threads can ask to end. The constructor registers
 * the worker with its manager, and Begin starts the thread in _Run, which calls the function and
 * raises the end request once it returns or throws. That request is the event mEnd, which each
 * Wait watches along with the caller's handles. Deletion raises it too, then joins, so a function
 * that never returns blocks it.
 */
#include "tools/thread/worker.h"

#include <pthread.h>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

#include <QDebug>
#include <QString>

#include "tools/converter.h"
#include "tools/thread/manager.h"

namespace zel::tools::thread {

namespace {

// The type of the exception being handled, readable ("std::runtime_error").
QString CurrentExceptionType()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free; if demangling fails, the raw
    // name is shown.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                    std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : type->name());
}

}  // namespace

std::string worker::SystemName(const std::wstring& name)
{
    std::string shown = string::converter::Mbcs(name.c_str());
    if (shown.size() > 15) {
        // Cut before the character whose bytes would run past the fifteenth.
        size_t cut = 15;
        // Bytes of the form 10xxxxxx continue a character. With a three-byte character at indexes
        // 14 to 16, cut steps from 15 to 14, its lead byte, and 14 bytes remain.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
    }
    return shown;
}

worker::worker(manager& owner, const wchar_t* name, bool /*flag*/)
    : mManager(owner), mName(name ? name : L"")
{
    // Last, with all members ready, since other threads can find the worker from here on.
    owner._Register(this);
}

worker::~worker()
{
    End();
    _Join();
}

bool worker::Begin(const function& f)
{
    if (!f || mEnd.IsEnable())
        return false;
    std::lock_guard lock(mThreadMutex);
    if (mBegun)
        return false;
    mBegun = true;
    mFunction = f;
    try {
        // The new thread may run before mThread is assigned; the lock held here makes _IsOwnThread
        // wait for it.
        mThread = std::thread([this] { _Run(); });
    } catch (...) {
        mBegun = false;
        return false;
    }
    return true;
}

void worker::_Run()
{
    const std::string shown = SystemName(mName);
    pthread_setname_np(pthread_self(), shown.c_str());
    // Set before mStarted: manager::Reap takes a started worker that is not running for a finished
    // one.
    mRunning = true;
    mStarted = true;
    // An exception must not leave a thread (that ends the process): the worker ends, and the
    // log says why, since the function did not return as it should.
    try {
        mFunction(*this);
    } catch (const std::exception& e) {
        _LogException(e.what());
    } catch (...) {
        _LogException(nullptr);
    }
    mRunning = false;
    End();
}

void worker::_LogException(const char* text) const
{
    qWarning().noquote() << "worker" << QString::fromStdWString(mName) << "ended by an exception"
                         << CurrentExceptionType() + QStringLiteral(":")
                         << (text ? QString::fromUtf8(text) : QStringLiteral("(no text)"));
}

void worker::End()
{
    mEnd.Set();
}

bool worker::_IsOwnThread() const
{
    std::lock_guard lock(mThreadMutex);
    return mThread.joinable() && mThread.get_id() == std::this_thread::get_id();
}

void worker::_Join()
{
    std::thread t;
    {
        std::lock_guard lock(mThreadMutex);
        if (!mThread.joinable())
            return;
        if (mThread.get_id() == std::this_thread::get_id()) {
            mThread.detach();
            return;
        }
        // Moved out so that the join runs without the lock, which the ending thread may still need
        // in _IsOwnThread. A later _Join finds nothing joinable and returns.
        t = std::move(mThread);
    }
    t.join();
}

int worker::Wait(unsigned long ms)
{
    return Wait(std::span<event* const>(), ms);
}

int worker::Wait(event& first, unsigned long ms)
{
    event* h[] = {&first};
    return Wait(h, ms);
}

int worker::Wait(event& first, event& second, unsigned long ms)
{
    event* h[] = {&first, &second};
    return Wait(h, ms);
}

int worker::Wait(std::span<event* const> handles, unsigned long ms)
{
    constexpr size_t kMax = 61;
    if (handles.size() > kMax)
        return WaitFailed;
    event* all[kMax + 1];
    all[0] = &mEnd;
    for (size_t i = 0; i < handles.size(); ++i) {
        if (!handles[i])
            return WaitFailed;
        all[i + 1] = handles[i];
    }
    const int r = event::WaitAny(std::span<event* const>(all, handles.size() + 1), ms);
    if (r == 0)
        return WaitEnd;
    // Slot 0 is mEnd, so r = 2 means handles[1] and gives 3 + 1 = 4.
    if (r > 0)
        return WaitHandle + (r - 1);
    if (r == -1)
        return WaitTimeout;
    return WaitFailed;
}

}  // namespace zel::tools::thread
