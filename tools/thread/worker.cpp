#include "tools/thread/worker.h"

#include <pthread.h>

#include "tools/thread/manager.h"

namespace zel::tools::thread {

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string worker::SystemName(const std::wstring& name)
{
    std::string out;
    for (wchar_t wc : name) {
        std::string one;
        AppendUtf8(one, static_cast<char32_t>(wc));
        if (out.size() + one.size() > 15)
            break;
        out += one;
    }
    return out;
}

worker::worker(manager& owner, const wchar_t* name, bool /*flag*/)
    : mManager(owner), mName(name ? name : L"")
{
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
    mRunning = true;
    mStarted = true;
    try {
        mFunction(*this);
    } catch (...) {
        // An exception must not leave a thread (that ends the process); the worker ends.
    }
    mRunning = false;
    End();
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
    if (r > 0)
        return WaitHandle + (r - 1);
    if (r == -1)
        return WaitTimeout;
    return WaitFailed;
}

}  // namespace zel::tools::thread
