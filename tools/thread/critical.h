#pragma once

#include <mutex>

namespace zel::tools::thread {

// A re-entrant lock: the thread that holds it may take it again and must release it as often.
// Meets the standard Lockable requirements as well, so std::lock_guard and std::scoped_lock
// hold it across exceptions. Not copyable.
class critical {
public:
    critical() = default;
    critical(const critical&) = delete;
    critical& operator=(const critical&) = delete;

    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex mMutex;
};

}  // namespace zel::tools::thread
