#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zel::fakes {

// The calls made on a fake, by operation name, in order. Safe to append from several
// threads (a renderer is called from drawing threads).
class CallLog {
public:
    // A silenced log makes no string of the call: a benchmark's fakes are asked thousands of
    // times a count.
    void Record(std::string_view call) const
    {
        if (mSilent.load(std::memory_order_relaxed))
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.emplace_back(call);
    }
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    int Count(const std::string& call) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return static_cast<int>(std::count(mCalls.begin(), mCalls.end(), call));
    }
    void Clear() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.clear();
    }
    // Records nothing from now on: for a benchmark, whose timed work the program's own
    // services do not log either.
    void Silence() const { mSilent.store(true, std::memory_order_relaxed); }

private:
    mutable std::atomic<bool> mSilent{false};
    mutable std::mutex mMutex;
    mutable std::vector<std::string> mCalls;
};

}  // namespace zel::fakes
